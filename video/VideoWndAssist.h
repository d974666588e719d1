#pragma once

#include "video/VideoWnd.h"

// One preview cell of an assistant screen: the main cell's look, label
// strip, icons, alarm blinking, menu and drag rules, showing channels only
// (never URL streams), without mouse PTZ, mouse-point temperature or the Esc
// key. Its selection leaves the device tree and the thumbnails alone. GUI
// thread.
class CVideoWndAssist : public CVideoWnd {
public:
    static constexpr int kDialog = 288;

    CVideoWndAssist(CBackVideo& area, IVideoAreaHost& host, int index, QWidget* parent);
    ~CVideoWndAssist() override;

    void SetSelected(bool selected) override;

protected:
    // Only the zoom-to-rectangle drag.
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
