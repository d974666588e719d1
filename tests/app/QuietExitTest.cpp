#include "app/QuietExitListener.h"
#include "app/ZandrelDlgMessages.h"
#include "common/MessageReceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MessageCounter : public CMessageReceiver<QObject> {
public:
    int quietExits = 0;

protected:
    bool OnMessage(CMessageEvent& message) override {
        quietExits += message.Message() == WM_QUIET_EXIT;
        return true;
    }
};

class QuietExit : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("quiet")); }

    // Lets the listener and the posted messages run for a while.
    static void Pump(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Sends the bytes from a client of this process's user.
    void Send(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(Path());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        Pump(200);
    }

    QTemporaryDir dir;
    MessageCounter window;
};

// A request of the same user reaches the window once.
TEST_F(QuietExit, SameUserRequestReachesTheWindow) {
    CQuietExitListener listener(&window);
    ASSERT_TRUE(listener.Listen(Path()));
    ASSERT_TRUE(CQuietExitListener::Request(Path()));
    Pump(300);
    EXPECT_EQ(window.quietExits, 1);
}

// Any other bytes, or a client of another user, are dropped.
TEST_F(QuietExit, OtherBytesAndOtherUsersAreDropped) {
    {
        CQuietExitListener listener(&window);
        ASSERT_TRUE(listener.Listen(Path()));
        Send(QByteArray("\x38\x05\x00\x01", 4));
        Send(QByteArray("\x39", 1));
    }
    CQuietExitListener strict(&window, ::getuid() + 1);
    ASSERT_TRUE(strict.Listen(Path()));
    CQuietExitListener::Request(Path());
    Pump(300);
    EXPECT_EQ(window.quietExits, 0);
}

// The socket is the user's alone.
TEST_F(QuietExit, SocketIsOwnerOnly) {
    CQuietExitListener listener(&window);
    ASSERT_TRUE(listener.Listen(Path()));
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup;
    EXPECT_EQ(QFileInfo(Path()).permissions() & others, QFile::Permissions());
}

} // namespace
