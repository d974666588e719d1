/*
 * Keeps one pixmap, which the paint handler scales to the widget's rectangle without keeping the
 * aspect ratio.
 */
#include "app/mainwindow/TitleBmpStatic.h"

#include <QPainter>

CTitleBmpStatic::CTitleBmpStatic(QWidget* parent) : QWidget(parent) {}

void CTitleBmpStatic::SetTitleBitmap(const QString& path) {
    m_bitmap = QPixmap();
    // An empty path skips the load, so the pixmap stays null.
    if (!path.isEmpty())
        m_bitmap.load(path);
}

void CTitleBmpStatic::paintEvent(QPaintEvent*) {
    if (m_bitmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_bitmap);
}
