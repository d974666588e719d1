/*
 * Draws two arrow halves and turns a held left button into repeated StepRow calls on the list. A
 * press stores the direction, steps once and starts m_repeat with the style's initial delay; each
 * tick then steps again in that direction. Release, disabling, hiding and a blocking modal window
 * all stop the timer, which would otherwise run on if the release never arrived.
 */
#include "controls/MySpinButton.h"

#include "controls/MyListCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>

CMySpinButton::CMySpinButton(CMyListCtrl* list, int id, QWidget* parent) : QWidget(parent), m_list(list), m_id(id) {}

void CMySpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 15 is split into 7 and 8.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const QStyle::PrimitiveElement arrows[2] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = halves[i];
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        // The arrow is inset so that it stays clear of the edge of the panel drawn under it.
        option.rect = halves[i].adjusted(2, 1, -2, -1);
        style()->drawPrimitive(arrows[i], &option, &painter, this);
    }
}

void CMySpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_delta = event->position().y() < height() / 2.0 ? 1 : -1;
    m_list->StepRow(m_id, m_delta);
    m_repeat.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this), this);
}

void CMySpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_repeat.stop();
}

void CMySpinButton::timerEvent(QTimerEvent* event) {
    // Timers other than the repeat belong to the base class.
    if (event->timerId() != m_repeat.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Switches from the initial delay to the repeat rate. Restarting before the step means that a
    // stop during StepRow stays in force.
    m_repeat.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this), this);
    m_list->StepRow(m_id, m_delta);
}

// A modal window that opens over this one gets the button's release.
bool CMySpinButton::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked)
        m_repeat.stop();
    return QWidget::event(event);
}

void CMySpinButton::hideEvent(QHideEvent* event) {
    m_repeat.stop();
    QWidget::hideEvent(event);
}

void CMySpinButton::changeEvent(QEvent* event) {
    // The list disables the control of a row whose cell is being edited, which ends a running
    // repeat here.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_repeat.stop();
    QWidget::changeEvent(event);
}
