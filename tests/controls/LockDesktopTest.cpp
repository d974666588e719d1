#include "controls/LockWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
bool HoldsInput(const QWidget* window) {
    return QWidget::keyboardGrabber() == window && QWidget::mouseGrabber() == window;
}

// Offscreen screens side by side, in the form the offscreen platform reads.
QByteArray ScreensConfig(const std::vector<QRect>& screens) {
    QByteArray json = R"({"windowFrameMargins": false, "screens": [)";
    for (size_t i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        json += QStringLiteral(R"(%1{"name": "screen%2", "x": %3, "y": %4, "width": %5, "height": %6,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(s.x())
                    .arg(s.y())
                    .arg(s.width())
                    .arg(s.height())
                    .toUtf8();
    }
    return json + "]}";
}
} // namespace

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

TEST(LockDesktop, TheLockHoldsTheInputUntilUnlocked) {
    // Shown is enough: a window manager may never activate the lock.
    LockDesktop(0xFFFF, 1, 0);
    CLockWindow* lock = CLockWindow::Instance();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(HoldsInput(lock));

    // A close request leaves the desktop locked.
    EXPECT_FALSE(lock->close());
    EXPECT_TRUE(lock->isVisible());
    EXPECT_TRUE(HoldsInput(lock));

    // Hidden by anything else, it comes back with the next lock.
    lock->hide();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    LockDesktop(0xFFFF, 1, 0);
    EXPECT_EQ(CLockWindow::Instance(), lock);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_TRUE(HoldsInput(lock));

    // A modal window over it (the unlock login) has the input while it is open.
    QDialog login;
    bool loginHadInput = false;
    QTimer::singleShot(0, &login, [&] {
        loginHadInput = QWidget::keyboardGrabber() == nullptr && QWidget::mouseGrabber() == nullptr;
        login.accept();
    });
    login.exec();
    EXPECT_TRUE(loginHadInput);
    EXPECT_TRUE(HoldsInput(lock));

    LockDesktop(0xFFFF, 0, 0);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Needs several screens: the test runs itself again in a child process on
// an offscreen platform with three of them.
TEST(LockDesktop, TheLockCoversEveryScreen) {
    const std::vector<QRect> screens = {{0, 0, 800, 600}, {800, 0, 1024, 768}, {-640, 100, 640, 480}};
    const bool child = qEnvironmentVariable("QT_QPA_PLATFORM").contains("configfile=");
    if (!child) {
        QTemporaryDir folder;
        const QString config = folder.filePath("screens.json");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ScreensConfig(screens));
        file.close();
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LockDesktop.TheLockCoversEveryScreen"});
        ASSERT_TRUE(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    ASSERT_EQ(QGuiApplication::screens().size(), qsizetype(screens.size()));
    LockDesktop(0xFFFF, 1, 0);
    CLockWindow* lock = CLockWindow::Instance();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->geometry(), QRect(-640, 0, 2464, 768));
    LockDesktop(0xFFFF, 0, 0);
}
