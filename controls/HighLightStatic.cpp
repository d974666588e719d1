/*
 * Paints a single-line label whose background follows a hover flag, and posts clicks to the
 * parent. Mouse moves set the flag and leaving clears it, each followed by a repaint request.
 */
#include "controls/HighLightStatic.h"

#include "common/MessageEvent.h"

#include <QMouseEvent>
#include <QPainter>

// Without tracking, moves arrive only while a button is held, so plain hovering would go
// unnoticed.
CHighLightStatic::CHighLightStatic(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }

void CHighLightStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_hover ? kHoverColor : palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void CHighLightStatic::mouseMoveEvent(QMouseEvent* event) {
    if (!m_hover) {
        m_hover = true;
        update();
    }
    QLabel::mouseMoveEvent(event);
}

void CHighLightStatic::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QLabel::leaveEvent(event);
}

void CHighLightStatic::mouseReleaseEvent(QMouseEvent* event) {
    // The pressed widget also receives releases outside it; dragging off before letting go
    // therefore reports nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        PostMessage(parentWidget(), WM_HIGHLIGHT_CLICK, 0, reinterpret_cast<intptr_t>(this));
    QLabel::mouseReleaseEvent(event);
}
