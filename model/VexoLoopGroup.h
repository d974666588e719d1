#pragma once

#include "common/Object.h"
#include "model/VexoLoopPage.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTermCamera;

// The patrol pages of one screen, in patrol order. An empty group is valid
// (no patrol). Interface thread only.
class CVexoLoopGroup : public CObject {
    DECLARE_SERIAL(CVexoLoopGroup)

public:
    static constexpr uint32_t kMagic = 0xCABBDDEE;
    static constexpr int32_t kVersion = 1;

    CVexoLoopGroup() = default;
    CVexoLoopGroup(const CVexoLoopGroup&) = delete;
    CVexoLoopGroup& operator=(const CVexoLoopGroup&) = delete;

    // Magic, version and the page list.
    void Serialize(CArchive& ar) override;

    // A new page with that layout and dwell, appended.
    CVexoLoopPage* AddPage(int layout, int dwellSeconds);
    // Removes and deletes the page; nothing when it is not in the group.
    void RemovePage(const CVexoLoopPage* page);
    void RemoveEmptyPages();
    void RemoveAll();

    // Appends the camera to the page. A full page refuses it and tells the
    // operator through m_onPageFull; false when refused.
    bool AddCamera(CVexoLoopPage& page, CTermCamera* camera);

    // Binds every page to the device tree and deletes the pages left empty.
    // Dropping a camera that awaits its live object
    // (CVexoPage::AwaitsLiveObject) keeps the group from saving until its
    // file is read again.
    void ResolveCameras();

    // Reads the group's file (or path) and binds it. A missing or damaged
    // file leaves the group empty and gives false; a damaged group file is
    // kept as <name>.bad, a damaged file at path is left as it is. The pages
    // are replaced only by a file read whole.
    bool Load(const QString& path = QString());
    // Writes the group's file (or path) atomically; false when that failed
    // or when the group dropped cameras it could not yet bind (the file
    // stays).
    bool Save(const QString& path = QString());

    static constexpr int kPageFullText = 1100;

    std::vector<std::unique_ptr<CVexoLoopPage>> m_listPages;
    // m_nIndex of the owning assistant screen; -1 for the main screen.
    int m_nAssistIndex = -1;
    uint32_t m_dwMagic = kMagic;
    int32_t m_dwVersion = kVersion;
    // Shows the operator that a page holds no more than
    // CVexoLoopPage::kStoredEntries cameras (text kPageFullText); set by the
    // owner.
    std::function<void()> m_onPageFull;

private:
    QString FileName(const QString& path) const;

    bool m_bDroppedAwaited = false;
};

// The main screen's patrol pages, owned by the main window.
extern CVexoLoopGroup* g_pLoopGroup;
