/*
 * Paints one line of text centred on a filled field: SetText cuts and stores the text and asks for
 * a repaint, and paintEvent draws what was stored.
 */
#include "controls/StrWnd.h"

#include <QPainter>

CStrWnd::CStrWnd(QWidget* parent) : QWidget(parent) {
    QFont banner(QStringLiteral("宋体"));
    banner.setPointSize(9);
    setFont(banner);
}

void CStrWnd::SetText(const QString& text) {
    m_text = text.left(kMaxChars);
    update();
}

void CStrWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kFieldColor);
    if (m_text.isEmpty())
        return;
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
