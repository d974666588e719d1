/*
 * Adapts the shared video area to an assistant screen by overriding its hooks: channels are told
 * to show in an assistant cell or to leave it, and page buttons step through the patrol or wrap
 * around the page list.
 */
#include "video/BackVideoAssis.h"

#include "video/AssistScreenLayout.h"
#include "video/IVideoAreaHost.h"
#include "video/VideoChannel.h"
#include "video/VideoWndAssist.h"

CBackVideoAssis::CBackVideoAssis(IVideoAreaHost& host, int cellCount, QWidget* parent)
    : CBackVideo(host, cellCount, parent, kDialog,
                 [this, &host](int index) { return new CVideoWndAssist(*this, host, index, this); }) {}

void CBackVideoAssis::AttachChannel(CVideoChannel& channel, CVideoWnd* cell, bool reopen) {
    channel.ShowInWndAssist(true, cell, reopen);
}

void CBackVideoAssis::DetachChannel(CVideoChannel& channel) {
    channel.ShowInWndAssist(false, nullptr, false);
}

std::vector<int> CBackVideoAssis::PlaceView(SCREEN_PAGE& page) {
    return CAssistScreenLayout::AdvanceView(page, CellCount());
}

void CBackVideoAssis::PageStep(int direction) {
    if (IsLoopView()) {
        LoopStep(direction);
    } else if (PageCount() > 0) {
        const int count = PageCount();
        // The added count keeps a negative step in range: with 5 pages, page 0 and direction -1
        // give -1 and then 4.
        ShowPage(((CurrentPage() + direction) % count + count) % count, -1, false);
    }
    SetActiveScreen();
    Host().ClearAssistantSelections();
}

void CBackVideoAssis::ResetPages() {
    SetCurrentPage(-1);
    const int w = width() / 4, h = height() / 4;
    for (int i = 0; i < CellCount(); ++i) {
        const int col = i % 4, row = i / 4 % 4;
        // The last column and row take the remainder of the division: at width 1003, w is 250 and
        // column 3 gets 253, so no strip stays uncovered.
        PlaceCell(i, QRect(col * w, row * h, col == 3 ? width() - 3 * w : w, row == 3 ? height() - 3 * h : h));
    }
}
