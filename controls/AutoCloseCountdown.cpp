#include "controls/AutoCloseCountdown.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>

CAutoCloseCountdown::CAutoCloseCountdown(QDialog* box, int seconds, std::chrono::milliseconds tick)
    : QObject(box), m_box(box), m_remaining(seconds) {
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &CAutoCloseCountdown::Tick);
    box->installEventFilter(this);
}

bool CAutoCloseCountdown::eventFilter(QObject* watched, QEvent* event) {
    // The count starts once the box has finished showing (and set its texts).
    // The type is tested first: the box also sends events while it is destroyed.
    if (event->type() == QEvent::Show && !m_started && watched == m_box) {
        m_started = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                ShowCount();
                m_timer.start();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QAbstractButton* CAutoCloseCountdown::FirstVisibleButton() const {
    if (!m_box)
        return nullptr;
    for (QAbstractButton* button : m_box->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(m_box))
            return button;
    return nullptr;
}

// The button's text before its first "(" and the count in parentheses.
void CAutoCloseCountdown::ShowCount() {
    if (QAbstractButton* button = FirstVisibleButton()) {
        const QString text = button->text();
        const qsizetype open = text.indexOf(QLatin1Char('('));
        button->setText((open < 0 ? text : text.left(open)) + QStringLiteral("(%1s)").arg(m_remaining));
    }
    --m_remaining;
}

void CAutoCloseCountdown::Tick() {
    if (!m_box) {
        m_timer.stop();
        return;
    }
    if (m_remaining < 1) {
        m_timer.stop();
        m_box->close();
        return;
    }
    ShowCount();
}
