#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QAbstractButton;
class QDialog;

// Closes a box by itself: when the box is shown, its first visible button
// gets "(Ns)" after its text; every tick counts down one, and once the count
// is below 1 the box is closed.
class CAutoCloseCountdown : public QObject {
    Q_OBJECT
public:
    CAutoCloseCountdown(QDialog* box, int seconds, std::chrono::milliseconds tick = std::chrono::seconds(1));

    // One step of the countdown (the timer calls it every tick).
    void Tick();
    int Remaining() const { return m_remaining; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* FirstVisibleButton() const;
    void ShowCount();

    QPointer<QDialog> m_box;
    int m_remaining;
    QTimer m_timer;
    bool m_started = false;
};
