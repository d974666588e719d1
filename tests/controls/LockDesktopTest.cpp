#include "controls/LockWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(LockDesktop, AFullScreenWindowLocksUntilUnlocked) {
    LockDesktop(1, 1, 0); // the task manager policy has nothing to lock here
    EXPECT_EQ(CLockWindow::Instance(), nullptr);

    LockDesktop(0xFFFF, 1, 0);
    CLockWindow* lock = CLockWindow::Instance();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_EQ(lock->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(lock->windowFlags() & Qt::WindowStaysOnTopHint);
    LockDesktop(2, 1, 0);
    EXPECT_EQ(CLockWindow::Instance(), lock);

    LockDesktop(0xFFFF, 0, 0);
    EXPECT_EQ(CLockWindow::Instance(), nullptr);
    LockDesktop(0xFFFF, 0, 0); // unlocking an unlocked desktop is harmless
    EXPECT_EQ(CLockWindow::Instance(), nullptr);
}
