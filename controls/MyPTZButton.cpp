/*
 * Calls the callback with the user value and 1 on a left press or 0 on a left release, before the
 * normal button handling; without a callback it acts as a plain push button.
 */
#include "controls/MyPTZButton.h"

#include <QMouseEvent>

void CMyPTZButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_callback)
        m_callback(m_nUserValue, 1, parentWidget());
    QPushButton::mousePressEvent(event);
}

void CMyPTZButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_callback)
        m_callback(m_nUserValue, 0, parentWidget());
    QPushButton::mouseReleaseEvent(event);
}
