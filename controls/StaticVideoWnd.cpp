/*
 * Draws the latest video frame, stretched to the widget, with a centred caption over it.
 * PresentFrame stores a frame under the mutex and queues an update, so it can be called from
 * another thread; a frame replaced before the next paint is not shown.
 */
#include "controls/StaticVideoWnd.h"

#include "controls/VideoCellView.h"

#include <QPainter>
#include <QResizeEvent>

// Qt no longer clears the background, so paintEvent has to fill the whole rectangle, black when
// there is no frame.
CStaticVideoWnd::CStaticVideoWnd(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QSize CStaticVideoWnd::SurfaceSize() const {
    std::lock_guard lock(m_mutex);
    return m_size;
}

void CStaticVideoWnd::PresentFrame(const QImage& frame) {
    {
        std::lock_guard lock(m_mutex);
        m_frame = frame;
    }
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QString CStaticVideoWnd::ShownCaption(const QString& caption) {
    return caption.size() > kCaptionChars ? caption.left(kCaptionChars) + QStringLiteral("...") : caption;
}

void CStaticVideoWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QImage frame;
    if (!m_cell || m_cell->IsShowingStream()) {
        std::lock_guard lock(m_mutex);
        // QImage shares its pixels, so this copy is short and the drawing runs without the lock.
        frame = m_frame;
    }
    if (frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame);
    const QString caption = m_cell ? m_cell->SurfaceCaption() : QString();
    if (!caption.isEmpty()) {
        painter.setPen(kCaptionColor);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, ShownCaption(caption));
    }
}

void CStaticVideoWnd::resizeEvent(QResizeEvent* event) {
    {
        std::lock_guard lock(m_mutex);
        m_size = event->size();
    }
    QWidget::resizeEvent(event);
}
