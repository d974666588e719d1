#include "AppFakes.h"

#include "app/mainwindow/ScreenPageTable.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/VexoPage.h"

#include <gtest/gtest.h>

namespace {

class ScreenPageTableTest : public ::testing::Test {
protected:
    ScreenPageTableTest() {
        g_pSysParam = &m_param;
        m_param.AUTOSAVELINK = 0;
        CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
        CTermServer* dvr = m_tree.AddServer(group, QStringLiteral("Dvr"));
        m_tree.AddCamera(dvr, QStringLiteral("a"));
        m_tree.AddCamera(dvr, QStringLiteral("b"));
        CTermServer* web = m_tree.AddServer(group, QStringLiteral("Web"), CTermServer::kUrlStream);
        m_tree.AddCamera(web, QStringLiteral("u"));
        m_tree.MakeLiveObjects(nullptr);
        m_pages.m_listPages.clear();
        CVexoPage* first = m_pages.AddPage(4);
        first->m_nActiveCell = 1;
        first->SetCamera(0, m_tree.Camera(QStringLiteral("a")));
        first->SetCamera(3, m_tree.Camera(QStringLiteral("u")));
        first->SetCamera(5, m_tree.Camera(QStringLiteral("b"))); // beyond the 4 cells
        CVexoPage* second = m_pages.AddPage(9);
        second->m_nActiveCell = 2;
        second->SetCamera(1, m_tree.Camera(QStringLiteral("b")));
    }
    ~ScreenPageTableTest() override { g_pSysParam = nullptr; }

    bool Sync(bool show, int cells = 4) {
        return m_table.Sync(m_pages, cells, show, [this](CTermCamera& camera) { m_shown.push_back(camera.m_strName); });
    }

    CSysParam m_param;
    AppTree m_tree;
    CVexoPageGroup m_pages;
    CScreenPageTable m_table;
    std::vector<QString> m_shown;
};

// New entries take the page's layout and active cell, mark their cells not
// placed, hold the first N cameras; showing shows the placed cameras with a
// channel (not the URL stream, not what lies beyond the cells).
TEST_F(ScreenPageTableTest, NewEntriesMirrorThePages) {
    ASSERT_TRUE(Sync(true));
    ASSERT_EQ(m_table.Count(), 2);
    const SCREEN_PAGE& first = *m_table.Page(0);
    EXPECT_EQ(first.layout, 4);
    EXPECT_EQ(first.activeCell, 1);
    EXPECT_EQ(first.cellCount, 4);
    EXPECT_EQ(first.camera[0], m_tree.Camera(QStringLiteral("a")));
    EXPECT_EQ(first.camera[3], m_tree.Camera(QStringLiteral("u")));
    EXPECT_EQ(first.camera[5], nullptr);
    EXPECT_EQ(std::vector<int>(first.visible, first.visible + 5), (std::vector<int>{-1, -1, -1, -1, 0}));
    EXPECT_EQ(m_table.Page(1)->layout, 9);
    EXPECT_EQ(m_shown, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

// An entry that exists keeps what the video area wrote (layout, active
// cell, visible marks) and hands layout and active cell to its page; a
// table longer than the pages loses its surplus entries.
TEST_F(ScreenPageTableTest, ExistingEntriesWriteBackAndSurplusGoes) {
    ASSERT_TRUE(Sync(false));
    SCREEN_PAGE& first = *m_table.Page(0);
    first.layout = 1;
    first.activeCell = 0;
    first.visible[0] = 0;
    m_pages.m_listPages.pop_back();

    ASSERT_TRUE(Sync(false));

    EXPECT_EQ(m_table.Count(), 1);
    EXPECT_EQ(m_table.Page(1), nullptr);
    EXPECT_EQ(m_pages.m_listPages[0]->m_nLayout, 1);
    EXPECT_EQ(m_pages.m_listPages[0]->m_nActiveCell, 0);
    EXPECT_EQ(m_table.Page(0)->visible[0], 0);
    EXPECT_TRUE(m_shown.empty());
}

} // namespace
