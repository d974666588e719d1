/*
 * Keeps a screen's page entries matched by position with the pages of its page group. Sync makes
 * one pass over the pages, reusing, adding and finally dropping entries, and then saves the group.
 */
#include "app/mainwindow/ScreenPageTable.h"

#include "model/TermCamera.h"
#include "model/VexoPageGroup.h"

#include <algorithm>
#include <new>

SCREEN_PAGE* CScreenPageTable::Page(int i) const {
    return i >= 0 && i < Count() ? m_entries[i].get() : nullptr;
}

std::unique_ptr<SCREEN_PAGE> CScreenPageTable::NewEntry(int layout, int activeCell, int cellCount) {
    auto entry = std::make_unique<SCREEN_PAGE>();
    entry->layout = layout;
    entry->activeCell = activeCell;
    std::fill_n(entry->visible, cellCount, -1);
    return entry;
}

// An existing entry overrules its page's layout and active cell; a new entry copies them from the
// page.
bool CScreenPageTable::Sync(CVexoPageGroup& pages, int cellCount, bool show, const ShowCamera& showCamera) {
    const int cells = std::clamp(cellCount, 1, SCREEN_PAGE::kCells);
    bool allocated = true;
    int kept = 0; // entries in step with a page so far
    for (const auto& page : pages.m_listPages) {
        if (kept < Count()) {
            page->m_nLayout = m_entries[kept]->layout;
            page->m_nActiveCell = m_entries[kept]->activeCell;
        } else {
            try {
                m_entries.push_back(NewEntry(page->m_nLayout, page->m_nActiveCell, cells));
            } catch (const std::bad_alloc&) {
                allocated = false;
                // kept does not advance, so later pages take the next free place: if the second of
                // three new pages fails, entries 0 and 1 hold pages 0 and 2.
                continue;
            }
        }
        SCREEN_PAGE& entry = *m_entries[kept++];
        entry.cellCount = cells;
        for (int cell = 0; cell < cells; ++cell) {
            CTermCamera* camera = page->m_pCameras[cell];
            entry.camera[cell] = camera;
            if (show && camera && camera->m_pChannel && showCamera)
                showCamera(*camera);
        }
    }
    m_entries.resize(kept);
    pages.Save();
    return allocated;
}
