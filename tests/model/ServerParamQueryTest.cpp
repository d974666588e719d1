/*
 * Checks how device answers reach the CTermServer objects of a process tree, with a simulated site
 * in place of real devices. The fixture loads the site from a small ini text; each test builds a
 * tree, installs it with SetProcessTree and then queries directly or in the background. An answer
 * is kept only while its server is still in the process tree, so several tests swap the tree while
 * the device holds its answer. Site, call log and process tree are shared by the whole process,
 * hence the clearing between cases and in TearDown.
 */
#include "model/RecGroup.h"
#include "model/ServerParamQuery.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The servers differ in what the tests need: Gate answers the device parameter with its DeviceType
// of 2, Hall refuses parameter 144, and Park is registered by name at the DdnsAddress. The device
// texts hold a slash, a colon, a dash and two dots to exercise the cleaning.
const char* kSite = "[Site]\r\nConnectTime=400\r\nLinkTime=0\r\nDdnsAddress=ddns.test\r\nDdnsPort=7070\r\n"
                    "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPassword=secret\r\nDeviceType=2\r\n"
                    "DeviceText=TF/Thermal:01\r\n"
                    "[Server2]\r\nName=Hall\r\nAddress=10.1.0.6\r\nPassword=pw\r\nRefuseCommands=144\r\n"
                    "DeviceText=VS-1600\r\n"
                    "[Server3]\r\nName=Park\r\nAddress=10.1.0.7\r\nPassword=pw\r\nDomain=1\r\nDeviceText=..\r\n";

// The values AddServer copies into a CTermServer. The defaults fit a server reached by its own
// address, so such cases give three values only.
struct ServerSpec {
    const char* name;
    const char* address;
    const char* password;
    uint16_t port = 5050;
    bool domain = false;
};

const ServerSpec kGate{"Gate", "10.1.0.5", "secret"};
const ServerSpec kHall{"Hall", "10.1.0.6", "pw"};
const ServerSpec kParkByDomain{"Park", "ddns.test", "pw", 7070, true};

class ServerParamQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        CSimSite::Instance().CallLog().Clear();
    }
    // The order matters: running queries may still use the tree and the site, so they finish
    // first. The tree pointer is then cleared before m_tree is destroyed with the fixture.
    void TearDown() override {
        CServerParamQuery::WaitForQueries();
        CRecGroup::SetProcessTree(nullptr);
        CSimSite::Instance().Unload();
    }

    // The group owns the new server; the returned pointer is valid only as long as its tree lives.
    static CTermServer* AddServer(CTermData* group, int id, const ServerSpec& setup) {
        auto server = std::make_unique<CTermServer>();
        server->m_nId = id;
        server->m_strName = QString::fromLatin1(setup.name);
        server->m_strAddress = QString::fromLatin1(setup.address);
        server->m_strUser = QStringLiteral("admin");
        server->m_strPassword = QString::fromLatin1(setup.password);
        server->m_wPort = setup.port;
        server->m_bDomain = setup.domain ? 1 : 0;
        return group->m_listServers.emplace_back(std::move(server)).get();
    }
    // Counts the calls logged since the last Clear, so a test that runs several cases clears the
    // log before each one.
    static int Calls(const char* function) {
        return int(CSimSite::Instance().CallLog().Calls(QString::fromLatin1(function)).size());
    }

    TempProgramFolder m_folder;
    CRecGroup m_tree;
};

// A refused parameter still counts as success and gives 1, while a failed login or lookup leaves
// the old value. Starting from 5, which no case answers, tells "untouched" from "set to 1".
TEST_F(ServerParamQueryTest, DeviceParameterOfEachKindOfServer) {
    struct Case {
        const char* what;
        ServerSpec setup;
        bool result;
        int param; // m_nDeviceParam afterwards, starting from 5
        // An unreachable server still logs one attempt; an unknown name logs none, because the
        // lookup fails before a login is tried.
        int logins;
    };
    const Case cases[] = {
        {"device answering 2", kGate, true, 2, 1},
        {"device refusing parameter 144", kHall, true, 1, 1},
        {"server registered by name", kParkByDomain, true, 1, 1},
        {"wrong password", {"Gate", "10.1.0.5", "nope"}, false, 5, 1},
        {"unreachable server", {"Lost", "10.1.0.99", "pw"}, false, 5, 1},
        {"name unknown to the domain server", {"Nobody", "ddns.test", "pw", 7070, true}, false, 5, 0},
    };
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimSite::Instance().CallLog().Clear();
        CTermServer* server = AddServer(group, ++id, c.setup);
        CRecGroup::SetProcessTree(&m_tree);
        server->m_nDeviceParam = 5;
        EXPECT_EQ(CServerParamQuery::QueryDeviceParam(*server), c.result);
        EXPECT_EQ(server->m_nDeviceParam, c.param);
        EXPECT_EQ(Calls("RAVEL_ParamLogin"), c.logins);
        // an accepted login is always closed
        EXPECT_EQ(Calls("RAVEL_ParamLogout"), c.result ? 1 : 0);
    }
}

// Slash, colon and dots each become an underscore, so ".." turns into "__", while the dash in
// "VS-1600" stays. A failed read keeps the old text.
TEST_F(ServerParamQueryTest, DeviceTextIsCleanedBeforeItIsKept) {
    struct Case {
        const char* what;
        ServerSpec setup;
        bool result;
        QString text;
    };
    const Case cases[] = {
        {"separators", kGate, true, QStringLiteral("TF_Thermal_01")},
        {"plain text", kHall, true, QStringLiteral("VS-1600")},
        {"a parent folder", kParkByDomain, true, QStringLiteral("__")},
        {"wrong password", {"Hall", "10.1.0.6", "x"}, false, QStringLiteral("old")},
        {"name unknown to the domain server", {"Nobody", "ddns.test", "pw", 7070, true}, false, QStringLiteral("old")},
    };
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimSite::Instance().CallLog().Clear();
        CTermServer* server = AddServer(group, ++id, c.setup);
        CRecGroup::SetProcessTree(&m_tree);
        server->m_strDeviceText = QStringLiteral("old");
        EXPECT_EQ(CServerParamQuery::ReadDeviceString(*server), c.result);
        EXPECT_EQ(server->m_strDeviceText, c.text);
        // Without an address from the domain server there is no device to ask, so the text call
        // must not be made at all.
        if (c.setup.domain && !c.result) {
            EXPECT_EQ(Calls("RAVEL_ClientGetDeviceText"), 0);
        }
    }
}

TEST_F(ServerParamQueryTest, BackgroundQueryAnswersEveryServerOfTheTree) {
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* gate = AddServer(group, 1, kGate);
    CTermServer* hall = AddServer(group, 2, kHall);
    CTermServer* lost = AddServer(group, 3, {"Lost", "10.1.0.99", "pw"});
    CRecGroup::SetProcessTree(&m_tree);
    for (CTermServer* server : {gate, hall, lost})
        CServerParamQuery::StartParamQuery(*server);
    CServerParamQuery::WaitForQueries();
    EXPECT_EQ(gate->m_nDeviceParam, 2);
    EXPECT_EQ(hall->m_nDeviceParam, 1);
    EXPECT_EQ(lost->m_nDeviceParam, 1);
}

TEST_F(ServerParamQueryTest, AServerRemovedFromTheTreeKeepsNoAnswer) {
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* gate = AddServer(group, 1, kGate);
    CRecGroup::SetProcessTree(&m_tree);
    // Held before the query starts, so the answer cannot arrive before the tree is swapped.
    CSimSite::Instance().Server(QStringLiteral("Gate"))->HoldAnswers(true);
    CServerParamQuery::StartParamQuery(*gate);

    // the same object, but no longer in the process tree
    CRecGroup other;
    CRecGroup::SetProcessTree(&other);
    CSimSite::Instance().Server(QStringLiteral("Gate"))->HoldAnswers(false);
    CServerParamQuery::WaitForQueries();
    EXPECT_EQ(gate->m_nDeviceParam, 1);
}

// A reload of the tree while the device holds its answer: the answer goes
// neither into the server that left the tree (kept, or deleted with its
// tree) nor into the reloaded server of the same name.
TEST_F(ServerParamQueryTest, AnAnswerForAServerThatLeftTheTreeDuringTheCallIsDropped) {
    struct Case {
        const char* what;
        // The call in which the query waits for the held device; its log entry tells the test that
        // the query has got that far.
        const char* blockingCall;
        std::function<bool(CTermServer&)> query;
        std::function<bool(const CTermServer&)> unanswered;
    };
    const Case cases[] = {
        {"device parameter", "RAVEL_ParamLogin", &CServerParamQuery::QueryDeviceParam,
         [](const CTermServer& server) { return server.m_nDeviceParam == 1; }},
        {"device text", "RAVEL_ClientGetDeviceText", &CServerParamQuery::ReadDeviceString,
         [](const CTermServer& server) { return server.m_strDeviceText.isEmpty(); }},
    };
    CSimServer& device = *CSimSite::Instance().Server(QStringLiteral("Gate"));
    for (const Case& c : cases) {
        for (const bool deleteOldTree : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (deleteOldTree ? ", old tree deleted" : ", old tree kept"));
            CSimSite::Instance().CallLog().Clear();
            auto old = std::make_unique<CRecGroup>();
            CTermServer* server = AddServer(old->AddGroup(nullptr, QStringLiteral("G")), 1, kGate);
            CRecGroup::SetProcessTree(old.get());
            device.HoldAnswers(true);
            // The explicit launch policy is needed: a deferred task would run only in get(), and
            // the loop below would wait forever.
            std::future<bool> answered = std::async(std::launch::async, [&] { return c.query(*server); });
            while (Calls(c.blockingCall) == 0)
                std::this_thread::yield();

            CRecGroup reloaded;
            // Same name, address and id as the old server, so a match on any of these would
            // wrongly deliver the answer here.
            CTermServer* again = AddServer(reloaded.AddGroup(nullptr, QStringLiteral("G")), 1, kGate);
            CRecGroup::SetProcessTree(&reloaded);
            // Deleted only after the new tree is installed, so the process tree never points to a
            // deleted one. From here on the server pointer dangles, hence the check below for the
            // kept tree only.
            if (deleteOldTree)
                old.reset();
            device.HoldAnswers(false);

            EXPECT_FALSE(answered.get());
            if (!deleteOldTree) {
                EXPECT_TRUE(c.unanswered(*server));
            }
            EXPECT_TRUE(c.unanswered(*again));
            // The reloaded tree ends with this pass of the loop, so it is withdrawn first.
            CRecGroup::SetProcessTree(nullptr);
        }
    }
}

// Reloading the tree while queries are blocked in the device neither waits
// for them nor lets them write into the deleted servers.
TEST_F(ServerParamQueryTest, ReloadingTheTreeWhileQueriesAreBlocked) {
    auto old = std::make_unique<CRecGroup>();
    CTermData* group = old->AddGroup(nullptr, QStringLiteral("G"));
    std::vector<CTermServer*> servers;
    for (int i = 0; i < 8; ++i)
        servers.push_back(AddServer(group, i + 1, i % 2 ? kHall : kGate));
    CRecGroup::SetProcessTree(old.get());
    // Both devices hold their answers, so all eight queries are still open when the tree is
    // replaced.
    for (const char* name : {"Gate", "Hall"})
        CSimSite::Instance().Server(QString::fromLatin1(name))->HoldAnswers(true);
    for (CTermServer* server : servers)
        CServerParamQuery::StartParamQuery(*server);

    // The time covers building, installing and deleting. A reload that waited for the queries
    // would hang, as the answers are released only afterwards.
    QElapsedTimer timer;
    timer.start();
    auto reloaded = std::make_unique<CRecGroup>();
    CTermData* newGroup = reloaded->AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* gate = AddServer(newGroup, 100, kGate);
    CRecGroup::SetProcessTree(reloaded.get());
    old.reset();
    EXPECT_LT(timer.elapsed(), 200);

    for (const char* name : {"Gate", "Hall"})
        CSimSite::Instance().Server(QString::fromLatin1(name))->HoldAnswers(false);
    CServerParamQuery::WaitForQueries();
    EXPECT_EQ(gate->m_nDeviceParam, 1); // not one of the queried servers
    // A query started after the reload works as usual and brings Gate's 2.
    CServerParamQuery::StartParamQuery(*gate);
    CServerParamQuery::WaitForQueries();
    EXPECT_EQ(gate->m_nDeviceParam, 2);
    CRecGroup::SetProcessTree(nullptr);
}

} // namespace
