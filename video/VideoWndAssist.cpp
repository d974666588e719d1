/*
 * Adapts the base cell to an assistant screen by overriding selection, mouse-move, leave and key
 * handling, and detaches the channel before the base destructor runs.
 */
#include "video/VideoWndAssist.h"

#include "video/BackVideo.h"
#include "video/IVideoAreaHost.h"
#include "video/VideoChannel.h"

#include <QMouseEvent>

CVideoWndAssist::CVideoWndAssist(CBackVideo& area, IVideoAreaHost& host, int index, QWidget* parent)
    : CVideoWnd(area, host, index, parent) {
    // Qt then delivers move events only while a button is held, which is all the zoom drag needs.
    setMouseTracking(false);
}

CVideoWndAssist::~CVideoWndAssist() {
    // The base would take the channel out of its main-screen cell.
    if (CVideoChannel* channel = Channel())
        channel->ShowInWndAssist(false, nullptr, false);
    SetShownChannel(nullptr);
}

void CVideoWndAssist::SetSelected(bool selected) {
    if (IsSelected() == selected)
        return;
    MarkSelected(selected);
    Host().FocusMainWindow();
}

void CVideoWndAssist::mouseMoveEvent(QMouseEvent* event) {
    CVideoChannel* channel = Channel();
    // Equality, not a bit test: holding a second button with the left one suspends the drag.
    if (event->buttons() == Qt::LeftButton && !Area().IsLoopView() && channel && channel->IsZoomRectMode()) {
        const QPoint point = event->position().toPoint();
        channel->ZoomRectMouse(2, point.x(), point.y());
    }
}

void CVideoWndAssist::leaveEvent(QEvent* event) {
    // Goes straight to QWidget, skipping CVideoWnd's own leave handling.
    QWidget::leaveEvent(event);
}

void CVideoWndAssist::keyPressEvent(QKeyEvent* event) {
    Host().PreTranslateKey(event);
}
