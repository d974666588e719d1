#include "AppFakes.h"

#include "app/tree/DeviceTreeIcons.h"
#include "app/tree/DeviceTreeView.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = CDeviceTreeView::Kind;

// Two root groups; the first with a sub-group and a video server with a
// disabled camera and an alarm box, the second with a URL-stream device.
class DeviceTreeViewTest : public ::testing::Test {
protected:
    DeviceTreeViewTest() {
        CTermData* north = m_tree.AddGroup(nullptr, QStringLiteral("North"));
        CTermData* hall = m_tree.AddGroup(north, QStringLiteral("Hall"));
        CTermServer* hallServer = m_tree.AddServer(hall, QStringLiteral("HallDvr"));
        m_tree.AddCamera(hallServer, QStringLiteral("h0"));
        CTermServer* gate = m_tree.AddServer(north, QStringLiteral("Gate"));
        gate->m_bAlarmBox = 1;
        m_tree.AddCamera(gate, QStringLiteral("g0"));
        m_tree.AddCamera(gate, QStringLiteral("g1"), true);
        m_tree.AddCamera(gate, QStringLiteral("g2"));
        CTermData* south = m_tree.AddGroup(nullptr, QStringLiteral("South"));
        CTermServer* url = m_tree.AddServer(south, QStringLiteral("Web"), CTermServer::kUrlStream);
        url->m_bAlarmBox = 1; // no controller for a URL-stream device
        m_tree.AddCamera(url, QStringLiteral("w0"));
    }

    // Every item as "<indent><kind> <name>", depth first.
    std::vector<std::string> Outline() {
        std::vector<std::string> lines;
        for (QTreeWidgetItemIterator it(&m_widget); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            lines.push_back(std::string(depth * 2, ' ') + std::to_string(static_cast<int>(CDeviceTreeView::KindOf(*it))) +
                            " " + (*it)->text(0).toStdString());
        }
        return lines;
    }
    QTreeWidgetItem* ServerItem(const QString& name) {
        for (QTreeWidgetItemIterator it(&m_widget); *it; ++it) {
            if (CDeviceTreeView::ServerOf(*it) && (*it)->text(0) == name)
                return *it;
        }
        return nullptr;
    }

    AppTree m_tree;
    QTreeWidget m_widget;
    FakeFactory m_factory;
    CDeviceTreeView m_view{m_widget, m_factory};
};

// Root groups are root items; every item carries its kind and model object;
// disabled cameras get no item and no live object; live objects follow the
// server's kind; the alarm box of a video server gets its controller.
TEST_F(DeviceTreeViewTest, FillShowsTheModelAndCreatesItsLiveObjects) {
    m_view.Fill(m_tree.Tree());

    const std::vector<std::string> expected = {"1 North", "  1 Hall",  "    2 HallDvr", "      3 h0", "  2 Gate",
                                               "    3 g0", "    3 g2", "1 South",       "  2 Web",    "    3 w0"};
    EXPECT_EQ(Outline(), expected);
    EXPECT_EQ(m_widget.topLevelItemCount(), 2);
    EXPECT_EQ(CDeviceTreeView::CameraOf(m_view.FindCameraItem(m_tree.Camera(QStringLiteral("g2")))),
              m_tree.Camera(QStringLiteral("g2")));
    EXPECT_EQ(CDeviceTreeView::ServerOf(m_widget.topLevelItem(0)), nullptr); // a group is no server

    EXPECT_EQ(m_factory.channelsMade, 3);
    EXPECT_EQ(m_factory.streamsMade, 1);
    EXPECT_EQ(m_tree.Camera(QStringLiteral("g1"))->m_pChannel, nullptr);
    EXPECT_NE(m_tree.Camera(QStringLiteral("w0"))->m_pStream, nullptr);
    EXPECT_EQ(m_factory.boxControls, std::vector<QString>{QStringLiteral("Gate")});
    EXPECT_NE(m_tree.Tree().FindServerByName(QStringLiteral("Gate"), nullptr)->m_pBoxControl, nullptr);
    EXPECT_EQ(m_factory.paramQueries.size(), 3u);
}

TEST_F(DeviceTreeViewTest, ModelWithoutNameGivesAnEmptyTree) {
    m_tree.Tree().m_strName.clear();
    m_view.Fill(m_tree.Tree());
    EXPECT_EQ(m_widget.topLevelItemCount(), 0);
    EXPECT_EQ(m_factory.channelsMade + m_factory.streamsMade, 0);
}

TEST_F(DeviceTreeViewTest, RebuildingKeepsTheLiveObjectsACameraHas) {
    m_view.Fill(m_tree.Tree());
    const IVideoChannel* first = m_tree.Camera(QStringLiteral("h0"))->m_pChannel.get();
    m_view.Clear();
    m_view.Fill(m_tree.Tree());
    EXPECT_EQ(m_factory.channelsMade, 3);
    EXPECT_EQ(m_factory.streamsMade, 1);
    EXPECT_EQ(m_tree.Camera(QStringLiteral("h0"))->m_pChannel.get(), first);
}

// The link icons mark the server that owns the channel or stream; an object
// of no server in the tree changes nothing.
TEST_F(DeviceTreeViewTest, LinkIconsMarkTheOwningServer) {
    m_view.Fill(m_tree.Tree());
    FakeChannel stranger("x", nullptr);

    m_view.SetChannelOnline(m_tree.Camera(QStringLiteral("g2"))->m_pChannel.get(), true);
    m_view.SetStreamOnline(m_tree.Camera(QStringLiteral("w0"))->m_pStream.get(), false);
    m_view.SetChannelOnline(&stranger, true);

    EXPECT_EQ(CDeviceTreeView::ImageOf(ServerItem(QStringLiteral("Gate"))), DeviceTreeIcons::kOnline);
    EXPECT_EQ(CDeviceTreeView::ImageOf(ServerItem(QStringLiteral("Web"))), DeviceTreeIcons::kOffline);
    EXPECT_EQ(CDeviceTreeView::ImageOf(ServerItem(QStringLiteral("HallDvr"))), DeviceTreeIcons::kServer);
    EXPECT_TRUE(m_view.IsServerOnline(&m_tree.Tree(), QStringLiteral("Gate")));
    EXPECT_FALSE(m_view.IsServerOnline(&m_tree.Tree(), QStringLiteral("Web")));
    EXPECT_FALSE(m_view.IsServerOnline(&m_tree.Tree(), QStringLiteral("Nowhere")));
    EXPECT_FALSE(m_view.IsServerOnline(nullptr, QStringLiteral("Gate")));

    m_view.SetChannelOnline(m_tree.Camera(QStringLiteral("g0"))->m_pChannel.get(), false);
    EXPECT_FALSE(m_view.IsServerOnline(&m_tree.Tree(), QStringLiteral("Gate")));
}

TEST_F(DeviceTreeViewTest, SelectingACameraSelectsItsItemOnly) {
    m_view.Fill(m_tree.Tree());
    EXPECT_TRUE(m_view.SelectCamera(m_tree.Camera(QStringLiteral("h0"))));
    EXPECT_EQ(CDeviceTreeView::CameraOf(m_widget.currentItem()), m_tree.Camera(QStringLiteral("h0")));

    EXPECT_FALSE(m_view.SelectCamera(m_tree.Camera(QStringLiteral("g1")))); // disabled: no item
    EXPECT_EQ(CDeviceTreeView::CameraOf(m_widget.currentItem()), m_tree.Camera(QStringLiteral("h0")));
}

// "连接所有服务器": every channel of every group opened once, not quietly;
// streams untouched.
TEST_F(DeviceTreeViewTest, ConnectingAllServersOpensEveryChannelOnce) {
    CallLog log;
    m_tree.MakeLiveObjects(&log);
    CDeviceTreeView::ConnectAllServers(m_tree.Tree());
    const CallLog expected = {"g0:open", "g1:open", "g2:open", "h0:open"};
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, expected);
    log.clear(); // the fakes log into it until the tree closes them
    m_tree.Tree().CloseAllChannels();
}

} // namespace
