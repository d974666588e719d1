#include "AppFakes.h"

#include "app/tree/DeviceTreeView.h"
#include "app/mainwindow/PreviewPlacement.h"
#include "common/CurrentUser.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/VexoPage.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Group G with sub-group Sub; server S (cameras a, b, c) in G, server T
// (cameras x, y) in Sub. The main screen and one assistant screen, 16 cells
// each, one page each; the main screen holds the selection.
class PreviewPlacementTest : public ::testing::Test {
protected:
    PreviewPlacementTest() {
        g_pSysParam = &m_param;
        m_param.AUTOSAVELINK = 0; // nothing written
        g_CurUser.rights[CVexoPageGroup::kPlacingRight] = 1;
        CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
        CTermData* sub = m_tree.AddGroup(group, QStringLiteral("Sub"));
        CTermServer* s = m_tree.AddServer(group, QStringLiteral("S"));
        for (const char* name : {"a", "b", "c"})
            m_tree.AddCamera(s, QString::fromLatin1(name));
        CTermServer* t = m_tree.AddServer(sub, QStringLiteral("T"));
        for (const char* name : {"x", "y"})
            m_tree.AddCamera(t, QString::fromLatin1(name));
        m_tree.MakeLiveObjects(nullptr);
        m_view.Fill(m_tree.Tree());
        m_main.others = {&m_assist.pages};
        m_assist.others = {&m_main.pages};
        m_main.holds = true;
        m_main.area = QRect(0, 0, 1600, 100);
        m_assist.area = QRect(2000, 0, 1600, 100);
    }
    ~PreviewPlacementTest() override {
        g_CurUser.rights[CVexoPageGroup::kPlacingRight] = 0;
        g_pSysParam = nullptr;
    }

    QTreeWidgetItem* Item(const QString& name) {
        for (QTreeWidgetItemIterator it(&m_widget); *it; ++it) {
            if ((*it)->text(0) == name)
                return *it;
        }
        return nullptr;
    }
    CTermCamera* Camera(const char* name) const { return m_tree.Camera(QString::fromLatin1(name)); }
    void Put(FakeScreen& screen, const char* camera, int cell, int page = 0) {
        screen.pages.m_listPages.at(page)->SetCamera(cell, Camera(camera));
    }

    CSysParam m_param;
    AppTree m_tree;
    QTreeWidget m_widget;
    FakeFactory m_factory;
    CDeviceTreeView m_view{m_widget, m_factory};
    CallLog m_log;
    FakeScreen m_main{"main", true, &m_log};
    FakeScreen m_assist{"a1", false, &m_log};
    CPreviewPlacement m_placement{{&m_main, &m_assist}};
};

using Names = std::vector<QString>;
Names N(std::initializer_list<const char*> names) {
    Names out;
    for (const char* name : names)
        out.push_back(QString::fromLatin1(name));
    return out;
}

// CAMERAACTION on the main screen, with b in the active cell 2: 0 moves c
// into the active cell (b leaves), 1 places it in the first free cell from
// the active one, 2 in the first free cell from cell 0.
TEST_F(PreviewPlacementTest, CameraActionChoosesTheMainScreensCell) {
    struct Case {
        int action;
        Names page;
    };
    const Case cases[] = {{0, N({"", "", "c", ""})}, {1, N({"", "", "b", "c"})}, {2, N({"c", "", "b", ""})}};
    for (const Case& c : cases) {
        m_main.pages.m_listPages.front() = std::make_unique<CVexoPage>();
        Put(m_main, "b", 2);
        m_main.activeCell = 2;
        m_param.CAMERAACTION = c.action;
        m_placement.OnDoubleClick(Item(QStringLiteral("c")));
        EXPECT_EQ(m_main.PageNames(0), c.page) << "action " << c.action;
    }
}

TEST_F(PreviewPlacementTest, ACameraAlreadyOnTheScreenStaysWhereItIs) {
    Put(m_main, "c", 5);
    m_main.activeCell = 1;
    for (int action : {0, 1, 2}) {
        m_param.CAMERAACTION = action;
        m_placement.OnDoubleClick(Item(QStringLiteral("c")));
    }
    EXPECT_EQ(m_main.pages.FindCamera(Camera("c")), 5);
    EXPECT_TRUE(m_log.empty());
}

// A group item places nothing; nothing at all while the main screen patrols.
TEST_F(PreviewPlacementTest, GroupItemsAndPatrolPlaceNothing) {
    m_placement.OnDoubleClick(Item(QStringLiteral("G")));
    m_main.patrolling = true;
    m_placement.OnDoubleClick(Item(QStringLiteral("a")));
    m_placement.OnDoubleClick(Item(QStringLiteral("S")));
    EXPECT_EQ(m_main.PageNames(0), N({"", "", "", ""}));
}

// Without the selection on the main screen the assistant screens that hold
// it are the targets; CAMERAACTION 0 uses the screen's own placing there.
TEST_F(PreviewPlacementTest, AssistantScreenHoldingTheSelectionIsTheTarget) {
    m_main.holds = false;
    m_assist.holds = true;
    m_placement.OnDoubleClick(Item(QStringLiteral("x")));
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.front(), "a1:place camera x");
    EXPECT_EQ(m_assist.PageNames(0), N({"x", "", "", ""}));
    EXPECT_EQ(m_main.PageNames(0), N({"", "", "", ""}));
}

// SERVERACTION 2 places each camera not yet shown from cell 0; when every
// camera is shown already, the first camera's page and cell come forward.
TEST_F(PreviewPlacementTest, ServerActionPlacesMissingCamerasOrBringsTheFirstForward) {
    m_param.SERVERACTION = 2;
    Put(m_main, "b", 0);
    m_placement.OnDoubleClick(Item(QStringLiteral("S")));
    EXPECT_EQ(m_main.PageNames(0), N({"b", "a", "c", ""}));

    m_log.clear();
    m_main.activeCell = 9;
    m_placement.OnDoubleClick(Item(QStringLiteral("S")));
    EXPECT_EQ(m_main.PageNames(0), N({"b", "a", "c", ""}));
    EXPECT_EQ(m_log, CallLog{"main:select 1"});
}

TEST_F(PreviewPlacementTest, ServerActionZeroPlacesTheServerFromTheActiveCell) {
    m_main.activeCell = 1;
    m_placement.OnDoubleClick(Item(QStringLiteral("S")));
    EXPECT_EQ(m_main.PageNames(0), N({"", "a", "b", "c"}));
}

// The selected camera's screen shows its page and cell and takes the
// selection; the other screens' marks are cleared.
TEST_F(PreviewPlacementTest, TreeSelectionBringsTheCamerasCellForward) {
    m_main.pages.AddPage(16);
    Put(m_main, "y", 3, 1);
    Put(m_assist, "x", 7);
    m_main.holds = false;

    m_placement.OnSelectionChanged(Item(QStringLiteral("y")));
    EXPECT_EQ(m_log, (CallLog{"main:page 1", "main:select 3", "main:holds", "a1:marks cleared"}));

    m_log.clear();
    m_placement.OnSelectionChanged(Item(QStringLiteral("x")));
    EXPECT_EQ(m_log, (CallLog{"a1:select 7", "a1:holds", "main:marks cleared"}));
}

TEST_F(PreviewPlacementTest, DragDoesNotStartWhileAnyScreenPatrols) {
    EXPECT_TRUE(m_placement.CanStartDrag(Item(QStringLiteral("G"))));
    m_assist.patrolling = true;
    EXPECT_FALSE(m_placement.CanStartDrag(Item(QStringLiteral("a"))));
}

// A group dropped on an assistant screen places every camera of the group
// and its sub-groups there; a drop on a main cell moves a camera into that
// cell; a drop outside every screen places nothing.
TEST_F(PreviewPlacementTest, DropPlacesOnTheScreenUnderThePoint) {
    EXPECT_TRUE(m_placement.Drop(Item(QStringLiteral("G")), QPoint(2150, 50)));
    EXPECT_EQ(m_assist.PageNames(0, 6), N({"", "x", "y", "a", "b", "c"}));
    EXPECT_TRUE(m_assist.holds);
    EXPECT_FALSE(m_main.holds);

    EXPECT_TRUE(m_placement.Drop(Item(QStringLiteral("b")), QPoint(450, 50)));
    EXPECT_EQ(m_main.PageNames(0, 5), N({"", "", "", "", "b"}));
    EXPECT_EQ(m_assist.pages.FindCamera(Camera("b")), -1); // a camera stands on one screen
    EXPECT_TRUE(m_main.holds);

    EXPECT_FALSE(m_placement.Drop(Item(QStringLiteral("a")), QPoint(1800, 50)));
}

} // namespace
