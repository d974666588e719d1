#pragma once

#include "app/notice/SlideNotice.h"

#include <QBasicTimer>
#include <QWidget>

#include <cstdint>

class IClock;

// The slide-up message window of the main window: a small notice that
// rises from the bottom right corner of the main window's screen, shows its
// lines in white on blue, holds and slides away again. It never takes the
// focus from the operator's window. Created hidden; its 100 ms ticks are
// counted on the clock it is given (the process clock by default), so that
// a test moves it by moving the clock. GUI thread.
class CDlgMsgTimer : public QWidget {
public:
    static constexpr int kDialog = 278;
    static constexpr int kTickMs = 100;
    // 184 x 127 dialog units in the 9-point dialog font.
    static constexpr int kWidth = 276;
    static constexpr int kHeight = 190;
    static constexpr int kRightMargin = 10;

    // owner: the main window, whose screen the notice rises on.
    explicit CDlgMsgTimer(QWidget* owner, const IClock* clock = nullptr);

    // A text in the system code page.
    void AddText(const QByteArray& text);
    void AddTextW(const QString& text);
    // Runs the ticks that are due on the clock.
    void CatchUp();

    const CSlideNotice& Notice() const { return m_notice; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect Monitor() const;
    void OnTimer();
    void MoveBy(int dy);
    void Stop();

    QWidget* m_owner;
    const IClock& m_clock;
    CSlideNotice m_notice;
    QBasicTimer m_timer;
    int64_t m_lastTickMs = 0;
};
