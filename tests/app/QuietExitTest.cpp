#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlgMessages.h"
#include "common/MessageReceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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
    static bool PumpUntil(Condition condition, int boundMs = kBoundMs) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < boundMs)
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

namespace {

int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// A raw client that connects and stays silent.
int SilentClient(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof(address.sun_path) - 1));
    return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? fd : (::close(fd), -1);
}

bool Dropped(int fd) {
    pollfd readable{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&readable, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Many silent clients hold no more than a few descriptors of the program,
// are dropped when idle, and never keep a request out.
TEST_F(QuietExit, SilentClientsAreBoundedAndDropped) {
    constexpr int kIdleMs = 300;
    CQuietExitListener listener(&window, ::getuid(), kIdleMs);
    ASSERT_TRUE(listener.Listen(Path()));
    const int before = OpenDescriptors();
    std::vector<int> silent;
    for (int i = 0; i < 100; ++i) {
        silent.push_back(SilentClient(Path()));
        ASSERT_GE(silent.back(), 0);
        QCoreApplication::processEvents();
    }
    PumpUntil([] { return false; }, 200);
    EXPECT_LE(OpenDescriptors(), before + 100 + CQuietExitListener::kMaxClients);

    ASSERT_TRUE(CQuietExitListener::Request(Path()));
    EXPECT_TRUE(PumpUntil([this] { return window.quietExits == 1; }));

    EXPECT_TRUE(PumpUntil([&] { return std::all_of(silent.begin(), silent.end(), Dropped); }));
    for (const int fd : silent)
        ::close(fd);
    EXPECT_LE(OpenDescriptors(), before);
}

} // namespace
