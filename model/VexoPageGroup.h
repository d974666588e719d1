#pragma once

#include "common/Object.h"
#include "model/VexoPage.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CTermCamera;
class CTermData;
class CTermServer;
class IPageView;

// The preview pages of one screen, with the rules by which the operator and
// the alarm linkage place cameras on them. Every placing operation updates
// the pages and then drives the group's own screen (m_pView): the main
// screen's video area for the main group, the assistant screen's for its
// group. A camera stands on one screen only: moving it here takes it off
// every other screen.
//
// Placing and removing need the current user's right 12 (manage preview),
// unless force is given. Page and window arguments are 0-based; windows are
// in use up to the view's cell count N. Interface thread only.
class CVexoPageGroup : public CObject {
    DECLARE_SERIAL(CVexoPageGroup)

public:
    static constexpr uint32_t kMagic = 0xCABBDDEE;
    static constexpr int32_t kVersion = 1;
    static constexpr int kPlacingRight = 12;

    CVexoPageGroup() = default;
    CVexoPageGroup(const CVexoPageGroup&) = delete;
    CVexoPageGroup& operator=(const CVexoPageGroup&) = delete;

    // Magic, version and the page list.
    void Serialize(CArchive& ar) override;

    // A new page with that layout, appended.
    CVexoPage* AddPage(int layout);
    // The first window, in page order over all 64 windows, that holds the
    // camera, and its page; -1 when none.
    int FindCamera(const CTermCamera* camera, CVexoPage** page = nullptr) const;
    // 0 with page and window set to the first empty window at or after the
    // given window of the given page, else on a later page from window 0;
    // -1 (arguments unchanged) when there is none.
    int FindFreeWindow(int& page, int& window, CVexoPage** found = nullptr) const;

    // Places a camera into the first free window from (page, window) on, or
    // window 0 of a new page, and shows it there; a camera already in the
    // group stays where it is. The camera's window; -1 when refused.
    int PlaceCamera(CTermCamera* camera, int& page, int& window, bool force);
    // Puts a camera into exactly that window and shows it in that cell. A
    // camera that stands elsewhere in the group exchanges places with the
    // one it displaces; a displaced camera from outside leaves the page. A
    // page emptied by the move is removed (page then still designates the
    // target page), and the camera leaves every other screen, taking that
    // screen's talk and audio along.
    void MoveCamera(CTermCamera* camera, int& page, int& window, bool force);
    // Every camera of the server that has a live object into consecutive
    // windows from the given one on, continuing on the following and on new
    // pages; window ends on the last camera placed.
    void PlaceServerCameras(const CTermServer* server, int& page, int& window);
    // The cameras of the sub-groups, then of each server, each server
    // starting in the window after the previous one.
    void PlaceGroupCameras(const CTermData* group, int& page, int& window);
    // Exchanges what two cells of the screen's current page show.
    void SwapWindowCameras(int cellA, int cellB);
    // Closes one window; a page left without camera is removed unless it is
    // the only one.
    void RemoveCameraAt(int page, int window);

    // Binds every page to the device tree and drops the pages left empty;
    // a group left without page gets the default page. Dropping a camera
    // that awaits its live object (CVexoPage::AwaitsLiveObject) keeps the
    // group from saving until its file is read again.
    void ResolveCameras();

    // Reads the group's file (or path). With AUTOSAVELINK off, or for a
    // missing or damaged file, the group holds one default page and the
    // result is false; a damaged group file is kept as <name>.bad, a damaged
    // file at path is left as it is. The pages are replaced only by a file
    // read whole.
    bool Load(const QString& path = QString());
    // Writes the group's file (or path) atomically when AUTOSAVELINK is on
    // (true without writing when it is off); false when writing failed or
    // when the group dropped cameras it could not yet bind (the file stays).
    bool Save(const QString& path = QString());

    // The view's cell count; 64 without a view.
    int CellCount() const;

    std::vector<std::unique_ptr<CVexoPage>> m_listPages;
    uint32_t m_dwMagic = kMagic;
    int32_t m_dwVersion = kVersion;
    // m_nIndex of the owning assistant screen; -1 for the main screen.
    int m_nAssistIndex = -1;
    // The screen that shows the pages; set by the creator before Load.
    IPageView* m_pView = nullptr;

private:
    struct Location {
        int page = -1;
        int window = -1;
        bool Found() const { return page >= 0; }
    };
    // What a camera taken off another screen hands over to this one.
    struct Handover {
        IPageView* talkFrom = nullptr;
        bool audio = false;
    };

    QString FileName(const QString& path) const;
    bool IsPage(int page) const { return page >= 0 && page < static_cast<int>(m_listPages.size()); }
    bool IsWindow(int window) const { return window >= 0 && window < CellCount(); }
    bool MayPlace(bool force) const;
    bool CanPlace(const CTermCamera* camera, int page, int window, bool force) const;
    Location Locate(const CTermCamera* camera) const;
    void ResetToDefaultPage();

    bool m_bDroppedAwaited = false;

    // MoveCamera steps.
    void VacateOldPlace(CTermCamera* camera, const Location& from, int page, CTermCamera* displaced);
    void DropEmptiedPage(int emptied, int& page);
    Handover TakeOffOtherScreens(CTermCamera* camera);
    // This group's screen gives the camera up; false when it does not hold it.
    bool TakeOffScreen(CTermCamera* camera, Handover& handover);
    void HandOver(const Handover& handover);

    void PutIntoCell(CVexoPage& page, int cell, CTermCamera* camera);
};

// The main screen's preview pages, owned by the main window.
extern CVexoPageGroup* g_pPageGroup;
