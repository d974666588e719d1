#pragma once

#include "model/ScreenPage.h"

#include <functional>
#include <memory>
#include <vector>

class CTermCamera;
class CVexoPageGroup;

// A screen's page table (g_arrScreenPages for the main screen): one
// SCREEN_PAGE per page of the screen's page group, kept in step with it by
// Sync. An entry keeps its visible marks and view across syncs and hands its
// layout and active cell back to its page; a new entry takes them from the
// page. GUI thread only.
class CScreenPageTable {
public:
    static constexpr unsigned kLoadFailedText = 865; // "加载页面失败,请重启软件!"
    using ShowCamera = std::function<void(CTermCamera&)>;

    // Rebuilds the table from the pages for a video area of cellCount cells
    // (1-64): the first cellCount cameras of each page; with show, each
    // placed camera that has a channel is shown again. Entries beyond the
    // page count are freed, and the page group is saved. False when an
    // entry could not be allocated (that page was skipped): the caller then
    // shows kLoadFailedText once.
    bool Sync(CVexoPageGroup& pages, int cellCount, bool show, const ShowCamera& showCamera);
    // Frees every entry.
    void Free() { m_entries.clear(); }

    int Count() const { return static_cast<int>(m_entries.size()); }
    // Entry i, null outside the table.
    SCREEN_PAGE* Page(int i) const;

private:
    static std::unique_ptr<SCREEN_PAGE> NewEntry(int layout, int activeCell, int cellCount);

    std::vector<std::unique_ptr<SCREEN_PAGE>> m_entries;
};
