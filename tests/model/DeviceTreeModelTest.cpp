/*
 * Tests the device tree of groups, servers and cameras: lookups, names, removal, calls that reach
 * live channels and streams, alarm links, and the check whether a node belongs to the process
 * tree. Fake live objects write calls and their own deletion to one shared log, so a test can
 * compare the order too. The fixture's helpers hang nodes into a tree and return raw pointers that
 * the tree owns; LinkAll must follow where parents matter. Tests that call SetProcessTree change a
 * global pointer and leave it null at the end.
 */
#include "model/IServerControl.h"
#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the live objects were asked to do, in order.
using CallLog = std::vector<std::string>;

// Stands in for a live channel and turns calls into log entries that start with its name. The log
// is held by reference and the destructor writes to it, so the log must outlive the channel.
class FakeChannel : public IVideoChannel {
public:
    FakeChannel(CallLog& log, std::string name, int linkState = 3)
        : m_log(log), m_name(std::move(name)), m_linkState(linkState) {}
    ~FakeChannel() override { m_log.push_back(m_name + " deleted"); }
    void OpenChannel(bool open, bool quiet) override
    {
        m_log.push_back(m_name + (open ? " open" : " close") + (quiet ? " quiet" : ""));
    }
    void ClearAlarm() override { m_log.push_back(m_name + " clear"); }
    void SetLocalRecord(bool set, int reasonBit, bool showIcon) override
    {
        m_log.push_back(m_name + " record " + std::to_string(set) + std::to_string(reasonBit) +
                        std::to_string(showIcon));
    }
    void EnableAudio(bool on) override { m_log.push_back(m_name + " audio " + std::to_string(on)); }
    int LinkState() const override { return m_linkState; }

private:
    CallLog& m_log;
    std::string m_name;
    int m_linkState;
};

class FakeStream : public IVideoStream {
public:
    FakeStream(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~FakeStream() override { m_log.push_back(m_name + " deleted"); }
    void Stop(bool keepCell) override { m_log.push_back(m_name + " stop " + std::to_string(keepCell)); }
    void TakeSnapshot(bool) override {}

private:
    CallLog& m_log;
    std::string m_name;
};

class FakeBoxControl : public IServerControl {
public:
    explicit FakeBoxControl(CallLog& log) : m_log(log) {}
    ~FakeBoxControl() override { m_log.push_back("box deleted"); }

private:
    CallLog& m_log;
};

class DeviceTreeModel : public ::testing::Test {
protected:
    // Returns a raw pointer to a server the group now owns. It stays valid while the list grows,
    // since the list holds unique_ptrs, but not after the server or a group above it is removed.
    // The parent is not set here; LinkAll does that.
    CTermServer* AddServer(CTermData* group, int id, const QString& name, int kind = CTermServer::kVideoServer)
    {
        auto server = std::make_unique<CTermServer>();
        server->m_nId = id;
        server->m_strName = name;
        server->m_nKind = kind;
        return group->m_listServers.emplace_back(std::move(server)).get();
    }
    // The camera's name also names its fake channel in the log. Pass withChannel false for a
    // camera without a live channel, or one that is to get a stream instead.
    CTermCamera* AddCamera(CTermServer* server, int channel, const QString& name, bool withChannel = true,
                           int linkState = 3)
    {
        auto camera = std::make_unique<CTermCamera>();
        camera->m_nChannel = channel;
        camera->m_strName = name;
        if (withChannel)
            camera->m_pChannel = std::make_unique<FakeChannel>(m_log, name.toStdString(), linkState);
        return server->m_listCameras.emplace_back(std::move(camera)).get();
    }
    void LinkAll()
    {
        for (const auto& group : m_tree.m_listGroups)
            m_tree.LinkParents(group.get());
    }

    TempProgramFolder m_folder;
    // Declared before m_tree because members are destroyed in reverse order: channels still owned
    // by the tree write their deletion here.
    CallLog m_log;
    CRecGroup m_tree;
};

TEST_F(DeviceTreeModel, EmptyTreeFindsNothingAndWalksNothing)
{
    EXPECT_EQ(m_tree.GetFirstServer(), nullptr);
    EXPECT_EQ(m_tree.FindServerById(0), nullptr);
    EXPECT_EQ(m_tree.FindServerByName(QString(), nullptr), nullptr);
    EXPECT_EQ(m_tree.FindCamera(0, 0), nullptr);
    EXPECT_EQ(m_tree.FindCameraByAddress(QString(), 1), nullptr);
    EXPECT_EQ(m_tree.FindChannelByCameraNumber(0), nullptr);
    EXPECT_FALSE(m_tree.HasServers());
    EXPECT_FALSE(m_tree.HasGroupName(QString()));
    m_tree.AddGroup(nullptr, QStringLiteral("only groups"));
    EXPECT_FALSE(m_tree.HasServers());
    m_tree.CloseAllChannels();
    m_tree.ClearAllAlarms();
    m_tree.SetAllLocalRecord(1, 1);
    m_tree.StopAllAudio();
    m_tree.ResolveAlarmLinks();
    EXPECT_TRUE(m_log.empty());
}

// A: server S1 (id 1, "X"), sub-group B: S2 (id 1, "X"), S3 (id 2, "Y");
// C: S4 (id 3, "x").
class DeviceTreeLookups : public DeviceTreeModel {
protected:
    // S1 and S2 share both id and name, so the order of a search decides which is found; "x"
    // differs from "X" only in case. Linking comes last, when all servers are in place.
    void SetUp() override
    {
        a = m_tree.AddGroup(nullptr, QStringLiteral("A"));
        b = m_tree.AddGroup(a, QStringLiteral("B"));
        c = m_tree.AddGroup(nullptr, QStringLiteral("C"));
        s1 = AddServer(a, 1, QStringLiteral("X"));
        s2 = AddServer(b, 1, QStringLiteral("X"));
        s3 = AddServer(b, 2, QStringLiteral("Y"));
        s4 = AddServer(c, 3, QStringLiteral("x"));
        LinkAll();
    }
    CTermData *a = nullptr, *b = nullptr, *c = nullptr;
    CTermServer *s1 = nullptr, *s2 = nullptr, *s3 = nullptr, *s4 = nullptr;
};

TEST_F(DeviceTreeLookups, ServersAreFoundInTheirWalkOrder)
{
    EXPECT_TRUE(m_tree.HasServers());
    EXPECT_EQ(m_tree.GetFirstServer(), s1);
    EXPECT_EQ(m_tree.FindServerById(1), s1); // an outer group's server before its sub-group's
    EXPECT_EQ(m_tree.FindServerById(2), s3);
    EXPECT_EQ(m_tree.FindServerById(9), nullptr);
    // The second argument is a server to leave out: without it the sub-group's s2 is found, and
    // with s2 left out the search goes on to s1. Unlike the search by id, this one goes into
    // sub-groups before the group's own servers.
    EXPECT_EQ(m_tree.FindServerByName(QStringLiteral("X"), nullptr), s2); // sub-groups first
    EXPECT_EQ(m_tree.FindServerByName(QStringLiteral("X"), s2), s1);
    EXPECT_EQ(m_tree.FindServerByName(QStringLiteral("x"), nullptr), s4);
    EXPECT_EQ(b->GetFirstServer(), s2);

    a->m_listServers.clear();
    EXPECT_EQ(m_tree.GetFirstServer(), s2);
    EXPECT_EQ(a->GetFirstServer(), s2);
}

TEST_F(DeviceTreeLookups, GroupNamesAreSearchedWhereAsked)
{
    EXPECT_TRUE(m_tree.HasGroupName(QStringLiteral("A")));
    EXPECT_FALSE(m_tree.HasGroupName(QStringLiteral("a")));
    EXPECT_FALSE(m_tree.HasGroupName(QStringLiteral("B"))); // nested
    EXPECT_TRUE(a->HasChildName(QStringLiteral("B")));
    // Servers count as children here as well as groups: "X" is s1.
    EXPECT_TRUE(a->HasChildName(QStringLiteral("X")));
    EXPECT_FALSE(a->HasChildName(QStringLiteral("Y"))); // a grandchild
    EXPECT_TRUE(m_tree.HasSiblingGroupName(nullptr, nullptr, QStringLiteral("C")));
    // The second argument leaves out a group, so that C does not clash with its own name. A null
    // parent stands for the top level.
    EXPECT_FALSE(m_tree.HasSiblingGroupName(nullptr, c, QStringLiteral("C")));
    EXPECT_TRUE(m_tree.HasSiblingGroupName(a, nullptr, QStringLiteral("B")));
    EXPECT_FALSE(m_tree.HasSiblingGroupName(a, b, QStringLiteral("B")));
}

TEST_F(DeviceTreeLookups, AddAndRemoveChangeOnlyTheNamedLevel)
{
    CTermData* d = m_tree.AddGroup(b, QStringLiteral("D"));
    EXPECT_EQ(d->m_pParent, b);
    ASSERT_EQ(b->m_listGroups.size(), 1u);

    m_tree.RemoveGroupByName(nullptr, QStringLiteral("B")); // not top-level
    EXPECT_EQ(a->m_listGroups.size(), 1u);
    // Removing B also deletes s2, s3 and the new D, so b, d, s2 and s3 must not be used after
    // this.
    m_tree.RemoveGroupByName(a, QStringLiteral("B"));
    EXPECT_TRUE(a->m_listGroups.empty());
    EXPECT_EQ(m_tree.FindServerById(2), nullptr);

    a->RemoveServerByName(QStringLiteral("x"));
    EXPECT_EQ(a->m_listServers.size(), 1u);
    a->RemoveServer(s4); // not in this group
    a->RemoveServer(nullptr);
    EXPECT_EQ(c->m_listServers.size(), 1u);
    a->RemoveServerByName(QStringLiteral("X"));
    EXPECT_TRUE(a->m_listServers.empty());
    c->RemoveServer(s4);
    EXPECT_FALSE(m_tree.HasServers());
    m_tree.RemoveGroupByName(nullptr, QStringLiteral("C"));
    ASSERT_EQ(m_tree.m_listGroups.size(), 1u);
    // The old c was deleted with its group, so the pointer is taken again from AddGroup, which
    // appends at the end of the top level.
    c = m_tree.AddGroup(nullptr, QStringLiteral("C"));
    EXPECT_EQ(c->m_pParent, nullptr);
    EXPECT_EQ(m_tree.m_listGroups.back().get(), c);
}

TEST_F(DeviceTreeLookups, FullNamesJoinGroupsServerAndCamera)
{
    CTermCamera* camera = AddCamera(s2, 0, QStringLiteral("门口"));
    LinkAll();
    EXPECT_EQ(camera->GetFullName(), QStringLiteral("A->B->X->门口"));
    EXPECT_EQ(camera->GetFullNameColon(), QStringLiteral("A:B:X:门口"));
    EXPECT_EQ(s2->GetFullName(), QStringLiteral("A:B:X"));
    EXPECT_EQ(s4->GetFullName(), QStringLiteral("C:x"));
    EXPECT_EQ(CTermCamera().GetFullName(), QString());
}

TEST_F(DeviceTreeModel, CamerasOfAServerAreFoundByChannelAndName)
{
    CTermData* g = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* server = AddServer(g, 1, QStringLiteral("S"));
    EXPECT_EQ(server->GetLastCamera(), nullptr);
    // Two cameras on channel 1 check that FindCamera returns the first in list order, and names
    // that differ only in case check that names are compared exactly.
    CTermCamera* first = AddCamera(server, 1, QStringLiteral("Cam"));
    CTermCamera* second = AddCamera(server, 1, QStringLiteral("cam"));
    CTermCamera* third = AddCamera(server, 2, QStringLiteral("Cam"));

    EXPECT_EQ(server->FindCamera(1), first);
    EXPECT_EQ(server->FindCamera(0), nullptr);
    EXPECT_EQ(server->GetLastCamera(), third);
    EXPECT_EQ(m_tree.FindCamera(1, 2), third);
    EXPECT_EQ(m_tree.FindCamera(2, 1), nullptr);

    // The camera passed in is skipped, so this finds "Cam" on the first and third cameras. With
    // null the answer is false even though the name exists.
    EXPECT_TRUE(server->HasCameraName(second, QStringLiteral("Cam")));
    EXPECT_FALSE(server->HasCameraName(second, QStringLiteral("cam"))); // only itself
    EXPECT_FALSE(server->HasCameraName(nullptr, QStringLiteral("Cam")));
}

TEST_F(DeviceTreeModel, CamerasAreFoundByAddressAndNumber)
{
    CTermData* g = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* noCameras = AddServer(g, 1, QStringLiteral("empty"));
    noCameras->m_strAddress = QStringLiteral("10.0.0.5");
    CTermServer* video = AddServer(g, 2, QStringLiteral("video"));
    video->m_strAddress = QStringLiteral("10.0.0.5");
    CTermCamera* videoCamera = AddCamera(video, 0, QStringLiteral("v"));
    // This URL ends at the port, while that of url2 goes on with "/live". The search with 2
    // returns the camera of url2 although url1 comes first in the list.
    CTermServer* urlNoHost = AddServer(g, 3, QStringLiteral("url1"), CTermServer::kUrlStream);
    urlNoHost->m_strAddress = QStringLiteral("10.0.0.5");
    urlNoHost->m_strUrl = QStringLiteral("rtsp://10.0.0.5:554");
    AddCamera(urlNoHost, 0, QStringLiteral("u1"), false);
    CTermServer* url = AddServer(g, 4, QStringLiteral("url2"), CTermServer::kUrlStream);
    url->m_strAddress = QStringLiteral("10.0.0.5");
    url->m_strUrl = QStringLiteral("rtsp://10.0.0.5:554/live");
    CTermCamera* urlCamera = AddCamera(url, 0, QStringLiteral("u2"), false);

    EXPECT_EQ(m_tree.FindCameraByAddress(QStringLiteral("10.0.0.5"), 1), videoCamera);
    EXPECT_EQ(m_tree.FindCameraByAddress(QStringLiteral("10.0.0.5"), 2), urlCamera);
    EXPECT_EQ(m_tree.FindCameraByAddress(QStringLiteral("10.0.0.6"), 1), nullptr);
    EXPECT_EQ(m_tree.FindCameraByAddress(QStringLiteral("10.0.0.5"), 3), nullptr);

    // Comes before the other camera with number 7 but has no channel; the lookup passes over it
    // and returns the channel of the next match.
    CTermCamera* numberedWithout = AddCamera(video, 1, QStringLiteral("w"), false);
    numberedWithout->m_nAddressCode = 7;
    CTermCamera* numbered = AddCamera(video, 2, QStringLiteral("n"));
    numbered->m_nAddressCode = 7;
    EXPECT_EQ(m_tree.FindChannelByCameraNumber(7), numbered->m_pChannel.get());
    EXPECT_EQ(m_tree.FindChannelByCameraNumber(8), nullptr);
}

TEST_F(DeviceTreeModel, LiveObjectsAreRecognisedByTheirOwners)
{
    CTermData* g = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* server = AddServer(g, 1, QStringLiteral("S"));
    AddCamera(server, 0, QStringLiteral("a"), false);
    CTermCamera* connecting = AddCamera(server, 1, QStringLiteral("b"), true, 2);
    CTermServer* urlServer = AddServer(g, 2, QStringLiteral("U"), CTermServer::kUrlStream);
    CTermCamera* urlCamera = AddCamera(urlServer, 0, QStringLiteral("u"), false);
    urlCamera->m_pStream = std::make_unique<FakeStream>(m_log, "u");
    FakeChannel stranger(m_log, "stranger");

    EXPECT_TRUE(m_tree.HasChannel(connecting->m_pChannel.get()));
    EXPECT_FALSE(m_tree.HasChannel(&stranger));
    // Camera a holds a null channel, so a plain pointer comparison would report a match here; null
    // has to be turned away first.
    EXPECT_FALSE(m_tree.HasChannel(nullptr));
    EXPECT_TRUE(server->HasChannel(connecting->m_pChannel.get()));
    EXPECT_FALSE(urlServer->HasChannel(connecting->m_pChannel.get()));
    EXPECT_TRUE(urlServer->HasVideoStream(urlCamera->m_pStream.get()));
    EXPECT_FALSE(server->HasVideoStream(urlCamera->m_pStream.get()));
    EXPECT_FALSE(server->HasVideoStream(nullptr));

    // The only channel so far reports link state 2, which does not count as open; the camera added
    // next reports 1 and does.
    EXPECT_FALSE(server->HasOpenChannel());
    AddCamera(server, 2, QStringLiteral("c"), true, 1);
    EXPECT_TRUE(server->HasOpenChannel());
}

TEST_F(DeviceTreeModel, WalkersReachEveryChannelSubGroupsFirst)
{
    CTermData* outer = m_tree.AddGroup(nullptr, QStringLiteral("outer"));
    CTermData* inner = m_tree.AddGroup(outer, QStringLiteral("inner"));
    AddCamera(AddServer(outer, 1, QStringLiteral("S1")), 0, QStringLiteral("o"));
    CTermServer* innerServer = AddServer(inner, 2, QStringLiteral("S2"));
    AddCamera(innerServer, 0, QStringLiteral("i"));
    AddCamera(innerServer, 1, QStringLiteral("none"), false);
    CTermServer* url = AddServer(inner, 3, QStringLiteral("U"), CTermServer::kUrlStream);
    AddCamera(url, 0, QStringLiteral("u"), false)->m_pStream = std::make_unique<FakeStream>(m_log, "u");

    // The outer group's camera was added first, yet its entries come second, as each walker
    // handles sub-groups before the group's own servers. Cameras without a channel leave no entry.
    m_tree.ClearAllAlarms();
    m_tree.StopAllAudio();
    m_tree.SetAllLocalRecord(1, 1);
    EXPECT_EQ(m_log, (CallLog{"i clear", "o clear", "i audio 0", "o audio 0", "i record 111", "o record 111"}));
    m_log.clear();
    // The same call on a group or a server reaches just the channels below it. "011" reads as set
    // 0, reason bit 1, icon shown; the server's call has reason bit 2 and gives "021".
    outer->SetAllLocalRecord(0, 1);
    innerServer->SetAllLocalRecord(0, 2);
    EXPECT_EQ(m_log, (CallLog{"i record 011", "o record 011", "i record 021"}));
    m_log.clear();

    // Each channel is closed and deleted before the walk moves on, and a stream is stopped with
    // keepCell false before its deletion. No channel is left for the ClearAllAlarms that follows.
    m_tree.CloseAllChannels();
    EXPECT_EQ(m_log, (CallLog{"i close", "i deleted", "u stop 0", "u deleted", "o close", "o deleted"}));
    m_log.clear();
    m_tree.ClearAllAlarms();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DeviceTreeModel, DeletingANodeClosesAndDeletesEverythingBelowIt)
{
    CTermData* g = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* server = AddServer(g, 1, QStringLiteral("S"));
    AddCamera(server, 0, QStringLiteral("a"));
    AddCamera(server, 1, QStringLiteral("b"), false)->m_pStream = std::make_unique<FakeStream>(m_log, "b");
    server->m_pBoxControl = std::make_unique<FakeBoxControl>(m_log);

    m_tree.RemoveGroupByName(nullptr, QStringLiteral("G"));
    // the box poller reads the cameras: it goes first
    EXPECT_EQ(m_log, (CallLog{"box deleted", "a close", "a deleted", "b deleted"}));
}

TEST_F(DeviceTreeModel, AlarmLinksKeepOnlyCamerasWithAChannelInTheProcessTree)
{
    CTermData* g = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* video = AddServer(g, 1, QStringLiteral("S"));
    CTermCamera* source = AddCamera(video, 0, QStringLiteral("source"));
    CTermCamera* target = AddCamera(video, 1, QStringLiteral("target"));
    AddCamera(video, 2, QStringLiteral("disabled"), false);
    CTermServer* url = AddServer(g, 2, QStringLiteral("U"), CTermServer::kUrlStream);
    AddCamera(url, 0, QStringLiteral("u"), false)->m_pStream = std::make_unique<FakeStream>(m_log, "u");
    // Each entry names a server id and a channel. {1, 1} is target and {1, 0} is source itself;
    // both stay, in this order. {2, 0} and {1, 2} are cameras without a channel, {1, 5} is no
    // camera of server 1, and {9, 0} has no server, so these four are dropped.
    source->m_linkRecord[16] = {{1, 1, nullptr}, {2, 0, nullptr}, {1, 5, nullptr}, {9, 0, nullptr},
                                {1, 2, nullptr}, {1, 0, nullptr}};
    source->m_linkRecord[18] = {{2, 0, nullptr}};

    // links resolve against the process tree only
    CRecGroup::SetProcessTree(nullptr);
    CRecGroup copy;
    // The copy also has a server with id 1, but with no camera on channel 1. The link {1, 1} can
    // therefore only resolve to target in m_tree, which is the process tree by then.
    CTermCamera* copied = AddCamera(AddServer(copy.AddGroup(nullptr, QStringLiteral("G")), 1, QStringLiteral("S")),
                                    0, QStringLiteral("copy"));
    copied->m_linkRecord[0] = {{1, 1, nullptr}};
    CRecGroup::SetProcessTree(&m_tree);
    copy.ResolveAlarmLinks();
    ASSERT_EQ(copied->m_linkRecord[0].size(), 1u);
    EXPECT_EQ(copied->m_linkRecord[0][0].pCamera, target);

    m_tree.ResolveAlarmLinks();
    ASSERT_EQ(source->m_linkRecord[16].size(), 2u);
    EXPECT_EQ(source->m_linkRecord[16][0].pCamera, target);
    EXPECT_EQ(source->m_linkRecord[16][1].nChannel, 0);
    EXPECT_EQ(source->m_linkRecord[16][1].pCamera, source);
    EXPECT_TRUE(source->m_linkRecord[18].empty());
    CRecGroup::SetProcessTree(nullptr);
}

TEST_F(DeviceTreeModel, OnlyObjectsOfTheProcessTreeAreInTheTree)
{
    CTermData* g = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* server = AddServer(g, 1, QStringLiteral("S"));
    CTermCamera* camera = AddCamera(server, 0, QStringLiteral("c"));
    EXPECT_FALSE(CRecGroup::IsCameraInTree(camera));

    CRecGroup::SetProcessTree(&m_tree);
    EXPECT_TRUE(CRecGroup::IsServerInTree(server));
    EXPECT_TRUE(CRecGroup::IsCameraInTree(camera));
    EXPECT_FALSE(CRecGroup::IsCameraInTree(nullptr));
    g->RemoveServer(server);
    // From here on server and camera are used only as addresses. The checks must not read through
    // them, because the objects went with the removal.
    EXPECT_FALSE(CRecGroup::IsServerInTree(server));
    EXPECT_FALSE(CRecGroup::IsCameraInTree(camera));

    auto tree = std::make_unique<CRecGroup>();
    CRecGroup::SetProcessTree(tree.get());
    tree.reset();
    EXPECT_EQ(g_pRecGroup, nullptr);
}

// The check in constant time knows the nodes of the process tree through
// every way the tree changes: removals, a reload, a failed reload.
TEST_F(DeviceTreeModel, TheInTreeCheckFollowsEveryChangeOfTheProcessTree)
{
    // This fixture does not register the serial classes in a SetUp, and this test saves and loads
    // a tree.
    StaticInit::RegisterSerialClasses(kModelSerialClasses);
    CTermData* a = m_tree.AddGroup(nullptr, QStringLiteral("A"));
    CTermServer* inner = AddServer(m_tree.AddGroup(a, QStringLiteral("A1")), 1, QStringLiteral("s1"));
    AddCamera(inner, 0, QStringLiteral("c1"), false);
    CTermData* b = m_tree.AddGroup(nullptr, QStringLiteral("B"));
    CTermServer* kept = AddServer(b, 2, QStringLiteral("s2"));
    AddCamera(kept, 0, QStringLiteral("c2"), false);
    CTermServer* removed = AddServer(b, 3, QStringLiteral("s3"));
    const CTermCamera* removedCamera = AddCamera(removed, 0, QStringLiteral("c3"), false);
    CRecGroup::SetProcessTree(&m_tree);
    // Saved while all three servers are there, so the reload below can bring back the two removed
    // ones.
    ASSERT_TRUE(m_tree.Save());
    // Checks each server and its cameras and returns the number of servers. The count matters
    // because a walk over an empty tree would pass without checking anything. Returning false from
    // the callback lets the walk go on.
    const auto everyNodeIsInTree = [this] {
        int nodes = 0;
        m_tree.WalkServers(CTermData::WalkOrder::ServersFirst, [&](CTermServer& server) {
            EXPECT_TRUE(CRecGroup::IsServerInTree(&server)) << server.m_strName.toStdString();
            for (const auto& camera : server.m_listCameras)
                EXPECT_TRUE(CRecGroup::IsCameraInTree(camera.get())) << camera->m_strName.toStdString();
            ++nodes;
            return false;
        });
        return nodes;
    };
    EXPECT_EQ(everyNodeIsInTree(), 3);

    b->RemoveServerByName(QStringLiteral("s3"));
    EXPECT_FALSE(CRecGroup::IsServerInTree(removed));
    EXPECT_FALSE(CRecGroup::IsCameraInTree(removedCamera));
    m_tree.RemoveGroupByName(nullptr, QStringLiteral("A"));
    EXPECT_FALSE(CRecGroup::IsServerInTree(inner));
    EXPECT_TRUE(CRecGroup::IsServerInTree(kept));

    // Loading replaces the content: the count is 3, not 4 with the server that was still there.
    ASSERT_TRUE(m_tree.LoadTree());
    EXPECT_EQ(everyNodeIsInTree(), 3);
    const CTermServer* reloaded = m_tree.GetFirstServer();

    m_folder.Write("damaged.cfg", "not a tree");
    // A failed load leaves the tree empty and does not bring back the old nodes. The lambda then
    // has nothing to check, so the pointer from the first load is tested by itself.
    EXPECT_FALSE(m_tree.LoadTree(m_folder.File("damaged.cfg")));
    EXPECT_EQ(everyNodeIsInTree(), 0);
    EXPECT_FALSE(CRecGroup::IsServerInTree(reloaded));
    CRecGroup::SetProcessTree(nullptr);
}

// Another thread uses cameras only after finding them in the tree under the
// lock, while the GUI thread removes servers and finally deletes the tree.
TEST_F(DeviceTreeModel, OtherThreadsNeverReachRemovedCameras)
{
    auto tree = std::make_unique<CRecGroup>();
    CTermData* g = tree->AddGroup(nullptr, QStringLiteral("G"));
    // Keeps the addresses of 80 cameras, 4 for each of 20 servers. They stay listed when their
    // servers go, so the worker keeps asking about deleted ones too.
    std::vector<CTermCamera*> cameras;
    for (int id = 0; id < 20; ++id) {
        CTermServer* server = AddServer(g, id, QStringLiteral("S%1").arg(id));
        for (int channel = 0; channel < 4; ++channel)
            cameras.push_back(AddCamera(server, channel, QStringLiteral("c"), false));
    }
    CRecGroup::SetProcessTree(tree.get());

    std::atomic<bool> stop = false;
    std::atomic<int> reached = 0;
    std::thread worker([&] {
        while (!stop) {
            for (CTermCamera* camera : cameras) {
                // The lock is held from the check to the read of the name; between the two a
                // removal could otherwise delete the camera. It is taken anew for each camera, so
                // the other thread gets its turn.
                std::lock_guard lock(CRecGroup::TreeLock());
                if (CRecGroup::IsCameraInTree(camera) && camera->m_strName == QStringLiteral("c"))
                    ++reached;
            }
        }
    });
    // Removal waits until the worker has reached a camera, so the two threads are known to overlap
    // and the final count cannot be 0.
    while (reached == 0)
        std::this_thread::yield();
    while (!g->m_listServers.empty()) {
        g->RemoveServer(g->m_listServers.back().get());
        std::this_thread::yield();
    }
    {
        std::lock_guard lock(CRecGroup::TreeLock()); // lists of the process tree change under the lock
        AddServer(g, 99, QStringLiteral("late"));
    }
    // The tree is deleted while the worker still runs, so the checks also go on with no process
    // tree. The stop and join come later, and must come before the locals the worker uses by
    // reference go out of scope.
    tree.reset();
    stop = true;
    worker.join();
    EXPECT_GT(reached.load(), 0);
}

} // namespace
