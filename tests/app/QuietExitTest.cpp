#include "app/QuietExitListener.h"
#include "app/ZandrelDlgMessages.h"
#include "common/MessageReceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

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

    // Lets the listener and the posted messages run until the condition
    // holds; false when it still does not after a generous bound.
    template <class Condition>
    static bool PumpUntil(Condition condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < kBoundMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        return condition();
    }

    // Sends the bytes from a client of this process's user and waits until
    // the listener has dropped the client (what it posts is posted by then).
    void SendAndAwaitDrop(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(Path());
        ASSERT_TRUE(socket.waitForConnected(kBoundMs));
        socket.write(bytes);
        socket.flush();
        EXPECT_TRUE(PumpUntil([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }));
    }

    static constexpr int kBoundMs = 5000;
    QTemporaryDir dir;
    MessageCounter window;
};

// A request of the same user reaches the window once.
TEST_F(QuietExit, SameUserRequestReachesTheWindow) {
    CQuietExitListener listener(&window);
    ASSERT_TRUE(listener.Listen(Path()));
    ASSERT_TRUE(CQuietExitListener::Request(Path()));
    EXPECT_TRUE(PumpUntil([this] { return window.quietExits > 0; }));
    EXPECT_EQ(window.quietExits, 1);
}

// A second instance leaves a running one its socket; a stale socket (its
// listener gone) is taken over.
TEST_F(QuietExit, RunningInstanceKeepsItsSocket) {
    auto first = std::make_unique<CQuietExitListener>(&window);
    ASSERT_TRUE(first->Listen(Path()));
    MessageCounter secondWindow;
    CQuietExitListener second(&secondWindow);
    EXPECT_FALSE(second.Listen(Path()));
    ASSERT_TRUE(CQuietExitListener::Request(Path()));
    EXPECT_TRUE(PumpUntil([this] { return window.quietExits > 0; }));
    EXPECT_EQ(secondWindow.quietExits, 0);

    first.reset();
    ASSERT_TRUE(second.Listen(Path()));
    ASSERT_TRUE(CQuietExitListener::Request(Path()));
    EXPECT_TRUE(PumpUntil([&secondWindow] { return secondWindow.quietExits > 0; }));
}

// Any other bytes, or a client of another user, are dropped.
TEST_F(QuietExit, OtherBytesAndOtherUsersAreDropped) {
    {
        CQuietExitListener listener(&window);
        ASSERT_TRUE(listener.Listen(Path()));
        QLocalSocket partial;
        partial.connectToServer(Path());
        ASSERT_TRUE(partial.waitForConnected(kBoundMs));
        partial.write(QByteArray("\x39", 1));
        partial.flush();
        partial.disconnectFromServer();
        SendAndAwaitDrop(QByteArray("\x38\x05\x00\x01", 4));
    }
    CQuietExitListener strict(&window, ::getuid() + 1);
    ASSERT_TRUE(strict.Listen(Path()));
    SendAndAwaitDrop(QByteArray("\x39\x05\x00\x00", 4));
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
