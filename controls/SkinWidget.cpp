/*
 * Keeps a control's size in step with its first picture and repaints when the pictures, position
 * or enabled state change; a derived class picks the picture to draw through PictureToDraw.
 */
#include "controls/SkinWidget.h"

#include <QEvent>
#include <QPainter>

CSkinWidget::CSkinWidget() { setMouseTracking(true); }

void CSkinWidget::CreateChild(unsigned id, QWidget* parent) {
    m_id = id;
    setParent(parent);
    setGeometry(10, 10, 0, 0);
    // setParent() hides the widget, so show() has to come after it.
    show();
}

bool CSkinWidget::LoadPictures(const std::vector<QString>& files, int required, int cx, int cy) {
    const bool loaded = m_pictures.Load(files, required, cx, cy);
    if (loaded)
        resize(m_pictures.Size());
    // After a failed load the set is empty, but the old size stays.
    update();
    return loaded;
}

void CSkinWidget::MoveTo(int x, int y) {
    move(x, y);
    if (m_pictures.IsLoaded())
        resize(m_pictures.Size());
    update();
}

void CSkinWidget::paintEvent(QPaintEvent*) {
    if (const QPixmap* picture = PictureToDraw()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, *picture);
    }
}

void CSkinWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
