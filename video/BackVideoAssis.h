#pragma once

#include "video/BackVideo.h"

// The video area of an assistant screen: the main area's pages, layouts,
// full screen, audio and patrol view over the screen's own page and patrol
// groups, with assistant cells (CVideoWndAssist). It shows cameras through
// their channels only, places views by the assistant view table
// (CAssistScreenLayout), and its page buttons go to the previous or next
// page without visiting views. GUI thread only.
class CBackVideoAssis : public CBackVideo {
public:
    static constexpr int kDialog = 284;

    CBackVideoAssis(IVideoAreaHost& host, int cellCount, QWidget* parent = nullptr);

    // Every cell placed in a 4 x 4 grid and shown; no current page.
    void ResetPages() override;

protected:
    void AttachChannel(CVideoChannel& channel, CVideoWnd* cell, bool reopen) override;
    void DetachChannel(CVideoChannel& channel) override;
    bool ShowsStreams() const override { return false; }
    std::vector<int> PlaceView(SCREEN_PAGE& page) override;
    void PageStep(int direction) override;
};
