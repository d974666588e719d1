/*
 * Runs three background jobs on real threads: a worker that sets up posted channels in turn, a
 * poll that walks the camera tree, and a remote login. The first two share a fixture tree, and
 * their callbacks record what they met for the test to read. Their tests stop the worker before
 * the final comparison, so that queued work is done by then. The login test pumps Qt events
 * instead, because the result comes back as a window message that the receiver hands to the login
 * object.
 */
#include "AppFakes.h"

#include "app/tree/ChannelWorker.h"
#include "app/services/FlowStatisticsPoll.h"
#include "app/mainwindow/IMainWindowServices.h"
#include "app/mainwindow/MainWindowMessages.h"
#include "app/commands/RemoteSetupLogin.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "common/MessageReceiver.h"
#include "platform/sim/SimSite.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What a worker did with the channels it was handed, in order.
class SeenChannels {
public:
    void Add(const std::string& name) {
        std::lock_guard lock(m_mutex);
        m_names.push_back(name);
    }
    // Returns a copy made under the lock, so the caller can compare it while a worker still adds
    // names.
    std::vector<std::string> Names() const {
        std::lock_guard lock(m_mutex);
        return m_names;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_names;
};

class WorkerThreadsTest : public ::testing::Test {
protected:
    // Builds group G with the servers Dvr (cameras a and off) and Web (u, a URL stream), and below
    // it the group Sub with Hall (h). A recorded order of h before a therefore shows that
    // sub-groups were walked first.
    WorkerThreadsTest() {
        CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
        CTermData* sub = m_tree.AddGroup(group, QStringLiteral("Sub"));
        CTermServer* dvr = m_tree.AddServer(group, QStringLiteral("Dvr"));
        m_tree.AddCamera(dvr, QStringLiteral("a"));
        m_tree.AddCamera(dvr, QStringLiteral("off"), true);
        m_tree.AddCamera(m_tree.AddServer(sub, QStringLiteral("Hall")), QStringLiteral("h"));
        m_tree.AddCamera(m_tree.AddServer(group, QStringLiteral("Web"), CTermServer::kUrlStream), QStringLiteral("u"));
        m_tree.MakeLiveObjects(nullptr);
        // Gives off a channel by hand, so its absence from a result cannot be put down to a null
        // channel.
        m_tree.Camera(QStringLiteral("off"))->m_pChannel = std::make_unique<FakeChannel>("off", nullptr);
    }
    // Finds the camera by comparing channel pointers over the current global tree, and gives "?"
    // when none owns the channel. In the poll tests it runs on the poll's thread.
    static std::string NameOf(IVideoChannel& channel) {
        CTermCamera* found = g_pRecGroup->WalkCameras(CTermData::WalkOrder::ServersFirst, [&](CTermCamera& camera) {
            return camera.m_pChannel.get() == &channel;
        });
        return found ? found->m_strName.toStdString() : "?";
    }

    AppTree m_tree;
    SeenChannels m_seen;
};

// Only WM_CHANNEL_WORKER_QUIT ends the worker (WM_QUIT does not); a
// channel the tree no longer holds is passed over; an exception of the
// set-up leaves the worker running.
TEST_F(WorkerThreadsTest, ChannelWorkerOpensTemperatureLinksUntilItsQuitMessage) {
    constexpr uint32_t kWmQuit = 0x0012;
    CChannelWorker worker([this](IVideoChannel& channel) {
        // The name is looked up now and captured by value, so the returned job needs no reference
        // to the channel when it runs.
        return [this, name = NameOf(channel)] {
            m_seen.Add(name);
            if (name == "h")
                throw std::runtime_error("the camera refused the link");
        };
    });
    FakeChannel outsider("x", nullptr);
    // Posted first on purpose: if it ended the worker, none of the channels after it would be
    // recorded.
    worker.Post(kWmQuit);
    worker.PostLinked(m_tree.Camera(QStringLiteral("a"))->m_pChannel.get());
    worker.PostLinked(&outsider);
    worker.PostLinked(m_tree.Camera(QStringLiteral("h"))->m_pChannel.get());
    // The second a comes after h has thrown, so the last entry of the expected list proves that
    // the worker survived the exception.
    worker.PostLinked(m_tree.Camera(QStringLiteral("a"))->m_pChannel.get());
    ASSERT_TRUE(worker.Stop(5000));
    EXPECT_EQ(m_seen.Names(), (std::vector<std::string>{"a", "h", "a"}));
    EXPECT_FALSE(worker.PostLinked(m_tree.Camera(QStringLiteral("a"))->m_pChannel.get()));
}

// The poll writes every enabled camera channel of the video servers,
// sub-groups first, once it holds the flow mutex; a model without a name is
// not walked.
TEST_F(WorkerThreadsTest, StatisticsPollWritesEveryEnabledChannel) {
    std::mutex flowMutex;
    CFlowStatisticsPoll poll(flowMutex, [this](IVideoChannel& channel) { m_seen.Add(NameOf(channel)); });
    {
        // Holds the mutex as a reload would. The block must close before Stop, or the poll could
        // not get the mutex to finish its walk.
        std::lock_guard reloading(flowMutex);
        poll.PostPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(m_seen.Names().empty());
    }
    ASSERT_TRUE(poll.Stop(5000));
    // off is missing because it is disabled, and u because its server is a URL stream.
    EXPECT_EQ(m_seen.Names(), (std::vector<std::string>{"h", "a"}));

    m_tree.Tree().m_strName.clear();
    CFlowStatisticsPoll unnamed(flowMutex, [this](IVideoChannel& channel) { m_seen.Add(NameOf(channel)); });
    unnamed.PostPoll();
    ASSERT_TRUE(unnamed.Stop(5000));
    // Still the two names of the first poll, so the unnamed tree added nothing.
    EXPECT_EQ(m_seen.Names().size(), 2u);
}

// [races] The poll walks while the GUI thread replaces the model under the
// same mutex, as the reload does.
TEST_F(WorkerThreadsTest, StatisticsPollMeetsNoModelBeingReplaced) {
    std::mutex flowMutex;
    std::atomic<int> saved{0};
    CFlowStatisticsPoll poll(flowMutex, [&saved](IVideoChannel& channel) {
        saved += channel.LinkState();
    });
    for (int round = 0; round < 200; ++round) {
        poll.PostPoll();
        std::unique_ptr<CRecGroup> next = std::make_unique<CRecGroup>();
        // Without a name the poll would skip this tree and the final sum could stay 0.
        next->m_strName = QStringLiteral("Site");
        CTermServer* server = next->AddGroup(nullptr, QStringLiteral("G"))
                                  ->m_listServers.emplace_back(std::make_unique<CTermServer>())
                                  .get();
        server->m_listCameras.emplace_back(std::make_unique<CTermCamera>())->m_pChannel =
            std::make_unique<FakeChannel>("n", nullptr);
        // The new tree is built outside the lock; closing the old channels, destroying the old
        // tree and publishing the new pointer happen inside it, so a walk sees one whole tree or
        // the other.
        std::lock_guard lock(flowMutex);
        m_tree.Slot()->CloseAllChannels();
        m_tree.Slot() = std::move(next);
        CRecGroup::SetProcessTree(m_tree.Slot().get());
    }
    ASSERT_TRUE(poll.Stop(10000));
    EXPECT_GT(saved.load(), 0);
}

// The main window's receiving side of the login thread's result.
class LoginResultWindow : public CMessageReceiver<QObject> {
public:
    // Takes the pointer by reference because the login needs the receiver at construction: the
    // receiver is built first and the pointer is filled in afterwards.
    explicit LoginResultWindow(CRemoteSetupLogin*& login, FakeServices& window) : m_login(login), m_window(window) {}
    bool answered = false;

protected:
    bool OnMessage(CMessageEvent& message) override {
        if (message.Message() != WM_REMOTE_LOGIN_RESULT)
            return false;
        m_login->OnResult(static_cast<int>(message.WParam()), m_window);
        // Set after OnResult, so the waiting loop ends only once the messages and setups are
        // recorded.
        answered = true;
        return true;
    }

private:
    CRemoteSetupLogin*& m_login;
    FakeServices& m_window;
};

const char* const kLoginSite =
    "[Site]\r\nConnectTime=300\r\nDdnsAddress=ddns.example\r\nDdnsPort=7070\r\n"
    "[Server1]\r\nName=Gate\r\nAddress=10.4.0.1\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=4\r\n"
    "AlarmInputs=8\r\n"
    "[Server2]\r\nName=Yard\r\nAddress=10.4.0.2\r\nPort=5051\r\nUser=admin\r\nPassword=pw\r\nChannels=2\r\n"
    "Domain=1\r\n";

// The login thread's outcome: the remote settings for a good login (at the
// resolved address of a name-server registration), text 185 for a refused
// one, text 110 for a server that does not answer; a second request while
// one runs is ignored.
TEST(RemoteSetupLoginTest, OutcomeOfTheLoginThread) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"), QByteArray(kLoginSite));
    CSimSite::Instance().Load(folder.File(QStringLiteral("site.ini")));
    struct Case {
        const char* address;
        uint16_t port;
        bool domain;
        const char* password;
        std::vector<unsigned> messages;
        std::vector<std::string> setups;
    };
    const Case cases[] = {
        {"10.4.0.1", 5050, false, "pw", {}, {"Gate 10.4.0.1 5050 admin pw"}},
        {"ddns.example", 7070, true, "pw", {}, {"Yard 10.4.0.2 5051 admin pw"}},
        {"10.4.0.1", 5050, false, "wrong", {185}, {}},
        {"10.4.0.99", 5050, false, "pw", {110}, {}},
    };
    for (const Case& c : cases) {
        FakeServices window;
        CRemoteSetupLogin* login = nullptr;
        LoginResultWindow receiver(login, window);
        CRemoteSetupLogin running(&receiver);
        login = &running;
        CTermServer server;
        server.m_strName = QString::fromLatin1(c.address[0] == 'd' ? "Yard" : "Gate");
        server.m_strAddress = QString::fromLatin1(c.address);
        server.m_wPort = c.port;
        server.m_bDomain = c.domain;
        server.m_strUser = QStringLiteral("admin");
        server.m_strPassword = QString::fromLatin1(c.password);
        ASSERT_TRUE(running.Start(server));
        // No events are processed between the two calls, so the first login's result has not been
        // handled yet and the second start is refused.
        EXPECT_FALSE(running.Start(server));
        QElapsedTimer waited;
        waited.start();
        // The result is delivered on this thread through the event loop. After 5 seconds without
        // an answer the loop gives up and the next check fails instead of hanging.
        while (!receiver.answered && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(receiver.answered) << c.address;
        EXPECT_FALSE(running.IsRunning());
        EXPECT_EQ(window.messages, c.messages) << c.address;
        EXPECT_EQ(window.remoteSetups, c.setups) << c.address;
        // Only the first case gets here; 4 matches the Channels value of Gate in kLoginSite.
        if (c.setups.size() == 1 && !c.domain) {
            EXPECT_EQ(running.Param().info[0], 4); // the device information was read
        }
    }
    CSimSite::Instance().Unload();
}

} // namespace
