#pragma once

#include "emap_ptz/DlgEMapWnd.h"

#include "common/MessageReceiver.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class CDlgMapEditShow;
class CVexoEMapDev;
class CVexoEMapTerm;

// The scrolling view that hosts a map canvas and, at run time, the camera
// pop-ups opened from it. It shows one map of the process model
// (g_pEMapGroup) at a time. Pop-ups are windows of the view's host (its
// parent), which hands their WM_EMAP_WND_CLOSED back to RemovePopup. The
// host clears the view and closes its pop-ups before the model or the
// device tree changes. GUI thread.
class CDlgViewEMap : public CMessageReceiver<QScrollArea> {
    Q_OBJECT
public:
    static constexpr int kDialog = 200;

    // editMode: the editor's view (draggable icons, no background, no
    // blinking); showEditKey: the main screen's "emap_edit" key.
    CDlgViewEMap(bool editMode, bool showEditKey, int languageIndex, QWidget* host);
    ~CDlgViewEMap() override;

    CDlgMapEditShow& Canvas() const { return *m_canvas; }
    CVexoEMapTerm* CurrentMap() const { return m_current; }
    // The display an assistant screen's pop-ups go full screen on.
    void SetDisplayNumber(int display) { m_nDisplay = display; }

    // Shows the map; false (the view cleared) when its picture cannot be
    // read. The map shown already: true at once.
    bool ShowTerm(CVexoEMapTerm& map);
    void ClearMap();
    void MoveView(const QRect& place);

    // The pop-up of a camera item, or of a preset item (which moves the
    // camera to the preset); an open pop-up of the same camera is reused.
    void OpenCameraWnd(CVexoEMapDev& item);
    void OpenPresetWnd(CVexoEMapDev& item);
    // The pop-up with that number, when it is one of this view's.
    void RemovePopup(int id);
    void CloseAllPopups();
    const std::vector<std::unique_ptr<CDlgEMapWnd>>& Popups() const { return m_popups; }

protected:
    // WM_RELOAD_LANGUAGE: translated, and passed on to the canvas and every pop-up.
    bool OnMessage(CMessageEvent& message) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgEMapWnd* PopupOfCamera(const CVexoEMapDev& item) const;
    CDlgEMapWnd* OpenPopup(CVexoEMapDev& item);
    void FitCanvas();

    QWidget* m_host;
    CDlgMapEditShow* m_canvas;
    CVexoEMapTerm* m_current = nullptr;
    std::vector<std::unique_ptr<CDlgEMapWnd>> m_popups;
    int m_nDisplay = -1;
    int m_nNextPopup = 1;
};
