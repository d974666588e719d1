/*
 * Shows short texts in a translucent window that slides up at the bottom right of the owner's
 * screen. CSlideNotice decides from its tick count what happens next, and this code turns each
 * answer into a move of the window. AddTextW starts the 100 ms timer, whose events go through
 * CatchUp; that runs OnTimer once for each tick due on the clock, until Hide stops the timer.
 */
#include "app/notice/DlgMsgTimer.h"

#include "common/Clock.h"
#include "common/TextCodec.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace {
constexpr double kOpacity = 204.0 / 255.0;
const QColor kBackground = QColor::fromRgba(0xFF43A1E1);
const QString kFontFace = QStringLiteral("宋体");
constexpr int kFontPoints = 9;
constexpr int kTextLeft = 2;
constexpr int kTextTop = 10;
} // namespace

// The window keeps a reference to the clock, so one passed in must outlive it.
CDlgMsgTimer::CDlgMsgTimer(QWidget* owner, const IClock* clock)
    // A tool-tip window: above the others, never managed into the focus.
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_owner(owner), m_clock(clock ? *clock : DefaultClock()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowOpacity(kOpacity);
    resize(kWidth, kHeight);
    hide();
}

void CDlgMsgTimer::AddText(const QByteArray& text) {
    AddTextW(TextCodec::Decode(text).left(CSlideNotice::kMaxChars));
}

void CDlgMsgTimer::AddTextW(const QString& text) {
    // Only a hidden notice is placed anew, its top on the screen's last pixel row; one already
    // showing goes on from where it is.
    if (m_notice.AddText(text)) {
        const QRect monitor = Monitor();
        move(monitor.x() + monitor.width() - width() - kRightMargin, monitor.bottom());
    }
    if (!m_timer.isActive()) {
        m_lastTickMs = m_clock.MonotonicMs();
        m_timer.start(kTickMs, this);
    }
    show();
    repaint();
}

void CDlgMsgTimer::CatchUp() {
    const int64_t now = m_clock.MonotonicMs();
    // A late event makes up lost ticks: 350 ms after the last one, three run and 50 ms stay for
    // the next call. The timer is tested each round because OnTimer may stop it.
    while (m_timer.isActive() && now - m_lastTickMs >= kTickMs) {
        m_lastTickMs += kTickMs;
        OnTimer();
    }
}

// The whole screen nearest to the main window, not its work area.
QRect CDlgMsgTimer::Monitor() const {
    const QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void CDlgMsgTimer::OnTimer() {
    // 190 / 20 gives 9 whole pixels, so 20 ticks lift the window by 180 and leave 9 rows below the
    // screen. One Rise of 18 then clears the edge by 9, and further ones do not move it.
    const int step = height() / CSlideNotice::kSlideTicks;
    switch (m_notice.Tick()) {
    case CSlideNotice::Move::Hide:
        Stop();
        return;
    case CSlideNotice::Move::Down:
        MoveBy(step);
        return;
    case CSlideNotice::Move::Rise:
        if (geometry().bottom() > Monitor().bottom())
            MoveBy(-2 * step);
        return;
    case CSlideNotice::Move::Up:
        MoveBy(-step);
        return;
    }
}

void CDlgMsgTimer::MoveBy(int dy) {
    move(x(), y() + dy);
    repaint();
}

void CDlgMsgTimer::Stop() {
    m_timer.stop();
    hide();
}

void CDlgMsgTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        CatchUp();
}

void CDlgMsgTimer::paintEvent(QPaintEvent*) {
    if (m_notice.Text().isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    QFont font(kFontFace);
    font.setPointSize(kFontPoints);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect area(kTextLeft, kTextTop, width() - kTextLeft, height() - kTextTop);
    QString text = m_notice.Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void CDlgMsgTimer::enterEvent(QEnterEvent*) {
    m_notice.Hover();
}

void CDlgMsgTimer::leaveEvent(QEvent*) {
    m_notice.Leave();
}

void CDlgMsgTimer::mouseDoubleClickEvent(QMouseEvent*) {
    m_notice.Close();
    Stop();
}
