#include "WindowFixture.h"

#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/notice/DlgMsgTimer.h"
#include "app/notice/SlideNotice.h"
#include "common/ManualClock.h"
#include "common/TextCodec.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
constexpr int S = CSlideNotice::kSlideTicks;
constexpr int H = CSlideNotice::kHoldTicks;

void TickTo(CSlideNotice& notice, int ticks) {
    while (notice.Ticks() < ticks)
        notice.Tick();
}
} // namespace

// Texts of one notice stand on lines of their own while both fit in 259
// characters; otherwise the new text replaces the old (cut to 259). A
// notice that has gone starts empty again.
TEST(SlideNotice, TextsJoinWhileTheyFit) {
    const struct {
        const char* name;
        QStringList added;
        QString text;
    } cases[] = {
        {"two texts", {"a", "b"}, "a\r\nb"},
        {"200 then 100", {QString(200, 'x'), QString(100, 'y')}, QString(100, 'y')},
        {"257 in all fits", {QString(150, 'x'), QString(107, 'y')}, QString(150, 'x') + "\r\n" + QString(107, 'y')},
        {"258 in all does not", {QString(150, 'x'), QString(108, 'y')}, QString(108, 'y')},
        {"too long alone", {QString(300, 'z')}, QString(259, 'z')},
        {"empty first", {"", "b"}, "b"},
    };
    for (const auto& c : cases) {
        CSlideNotice notice;
        for (const QString& text : c.added)
            notice.AddText(text);
        EXPECT_EQ(notice.Text(), c.text) << c.name;
    }

    CSlideNotice notice;
    EXPECT_TRUE(notice.AddText("first"));
    TickTo(notice, 2 * S + H);
    EXPECT_TRUE(notice.Running());
    EXPECT_EQ(notice.Tick(), CSlideNotice::Move::Hide);
    EXPECT_FALSE(notice.Running());
    EXPECT_TRUE(notice.AddText("second"));
    EXPECT_EQ(notice.Text(), "second");
}

// A text added to a notice that shows brings it back: while it slides up
// nothing changes, a holding notice holds anew, a notice sliding down
// rises again from where it is. Hovering holds it, leaving sends it down,
// a double click hides it.
TEST(SlideNotice, NewTextHoverAndLeaveMoveTheCourse) {
    const struct {
        int ticks;
        int afterText;
        int afterHover;
        int afterLeave;
    } cases[] = {
        {1, 1, S, S + H},       {S - 1, S - 1, S, S + H},   {S, S, S, S + H},
        {S + 5, S, S, S + H},   {S + H - 1, S, S, S + H},   {S + H, S, S, S + H},
        {S + H + 5, S - 5, S, S + H}, {2 * S + H - 1, 1, S, S + H},
    };
    for (const auto& c : cases) {
        CSlideNotice notice;
        notice.AddText("a");
        TickTo(notice, c.ticks);
        EXPECT_FALSE(notice.AddText("b")) << c.ticks;
        EXPECT_EQ(notice.Ticks(), c.afterText) << c.ticks;
        CSlideNotice hovered;
        hovered.AddText("a");
        TickTo(hovered, c.ticks);
        hovered.Hover();
        EXPECT_EQ(hovered.Ticks(), c.afterHover) << c.ticks;
        CSlideNotice left;
        left.AddText("a");
        TickTo(left, c.ticks);
        left.Leave();
        EXPECT_EQ(left.Ticks(), c.ticks >= S + H ? c.ticks : c.afterLeave) << c.ticks;
    }
    CSlideNotice closed;
    closed.AddText("a");
    TickTo(closed, 7);
    closed.Close();
    EXPECT_EQ(closed.Ticks(), 0);
    EXPECT_TRUE(closed.Text().isEmpty());
    EXPECT_FALSE(closed.Running());
    closed.Leave();
    EXPECT_EQ(closed.Ticks(), 0);
}

namespace {

// The notice over an operator's window that has the focus; time moves only
// when the test moves it.
class MessageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        operatorWindow.setGeometry(100, 100, 400, 300);
        operatorWindow.show();
        operatorWindow.activateWindow();
        ASSERT_TRUE(WaitFor([this] { return operatorWindow.isActiveWindow(); }, 5000));
        monitor = operatorWindow.screen()->geometry();
    }
    // Runs ticks of 100 ms.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(CDlgMsgTimer::kTickMs);
            notice.CatchUp();
        }
    }
    int Bottom() const { return monitor.y() + monitor.height() - 1; }
    int Step() const { return notice.height() / S; }

    CManualClock clock;
    QWidget operatorWindow;
    CDlgMsgTimer notice{&operatorWindow, &clock};
    QRect monitor;
};

} // namespace

// The notice appears just below the bottom right corner of the screen,
// slides up a step per tick for 2 s, rises to show whole and holds for 2 s,
// slides down for 2 s and is then hidden with its text gone; the operator's
// window keeps the focus all the while.
TEST_F(MessageWindow, SlidesUpHoldsAndSlidesDown) {
    EXPECT_FALSE(notice.isVisible());
    notice.AddText(TextCodec::Encode(QStringLiteral("手机短信报警启动串口失败")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.Notice().Text(), QStringLiteral("手机短信报警启动串口失败"));
    EXPECT_EQ(notice.pos(), QPoint(monitor.x() + monitor.width() - notice.width() - 10, Bottom()));
    EXPECT_TRUE(operatorWindow.isActiveWindow());
    EXPECT_FALSE(notice.isActiveWindow());

    Ticks(S);
    EXPECT_EQ(notice.y(), Bottom() - S * Step());
    Ticks(1);
    const int shown = Bottom() - (S + 2) * Step();
    EXPECT_EQ(notice.y(), shown);
    EXPECT_LE(notice.geometry().bottom(), monitor.bottom());
    Ticks(H - 1);
    EXPECT_EQ(notice.y(), shown);
    Ticks(S);
    EXPECT_EQ(notice.y(), shown + S * Step());
    EXPECT_TRUE(notice.isVisible());
    Ticks(1);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(notice.Notice().Text().isEmpty());
    Ticks(5);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(operatorWindow.isActiveWindow());
}

// A text added while the notice slides down sends it back up from where it
// is, then it holds for the full 2 s before it goes down again; both texts
// show on two lines. Time that passes while nothing shows moves nothing.
TEST_F(MessageWindow, TextWhileSlidingDownBringsItBackUp) {
    notice.AddTextW(QStringLiteral("first"));
    Ticks(S + H + 8);
    const int shown = Bottom() - (S + 2) * Step();
    EXPECT_EQ(notice.y(), shown + 8 * Step());
    notice.AddTextW(QStringLiteral("second"));
    EXPECT_EQ(notice.Notice().Text(), QStringLiteral("first\r\nsecond"));
    Ticks(8);
    EXPECT_EQ(notice.y(), shown);
    Ticks(H);
    EXPECT_EQ(notice.y(), shown);
    Ticks(1);
    EXPECT_EQ(notice.y(), shown + Step());
    Ticks(S);
    EXPECT_FALSE(notice.isVisible());

    clock.Advance(60000);
    notice.CatchUp();
    notice.AddTextW(QStringLiteral("third"));
    EXPECT_EQ(notice.y(), Bottom());
    Ticks(1);
    EXPECT_EQ(notice.y(), Bottom() - Step());
    EXPECT_EQ(notice.Notice().Text(), QStringLiteral("third"));
}

namespace {
class MainWindowNotice : public WindowFixture {};
} // namespace

// The running main window owns the notice, hidden until a text comes; the
// notice then rises over the main window's screen while the main window
// keeps the focus.
TEST_F(MainWindowNotice, RisesOverTheRunningMainWindowWithoutTheFocus) {
    PrepareDemoFolder();
    CZandrelDlg dialog(nullptr);
    QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog] {
        [&] {
        CDlgMsgTimer* notice = dialog.MessageWindow();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->parentWidget(), &dialog);
        EXPECT_FALSE(notice->isVisible());
        dialog.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return dialog.isActiveWindow(); }, 5000));
        notice->AddText(TextCodec::Encode(QStringLiteral("手机模块通信错误")));
        const QRect monitor = dialog.screen()->geometry();
        EXPECT_EQ(notice->y(), monitor.bottom());
        EXPECT_TRUE(WaitFor([&] { return notice->y() < monitor.bottom() - notice->height() / 2; }, 5000));
        EXPECT_TRUE(dialog.isActiveWindow());
        EXPECT_FALSE(notice->isActiveWindow());
        }();
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    });
    QTimer::singleShot(60000, &dialog, [&dialog] { dialog.done(99); });
    dialog.OnInitDialog();
    EXPECT_NE(dialog.exec(), 99);
}
