#include "video/ScreenLayout.h"

#include <gtest/gtest.h>

#include <QRect>

#include <set>
#include <vector>

namespace {

// Cameras are told apart by address only; the live ones are in a set.
CTermCamera* Cam(int n) { return reinterpret_cast<CTermCamera*>(static_cast<intptr_t>(0x1000 + 16 * n)); }

struct Site {
    std::set<const CTermCamera*> live;
    CScreenLayout::LiveTest Test() const {
        return [this](const CTermCamera* camera) { return live.count(camera) > 0; };
    }
};

SCREEN_PAGE MakePage(int layout, int cells, int view = -1, int active = 0) {
    SCREEN_PAGE page;
    page.layout = layout;
    page.cellCount = cells;
    page.view = view;
    page.activeCell = active;
    return page;
}

std::vector<int> Visible(const SCREEN_PAGE& page, int cells) {
    std::vector<int> shown;
    for (int i = 0; i < cells; ++i) {
        if (page.visible[i] == i)
            shown.push_back(i);
        else
            EXPECT_EQ(page.visible[i], -1);
    }
    return shown;
}

} // namespace

// Grids give the last column and row what the division leaves over.
TEST(ScreenLayoutTest, CellRectanglesOfEveryLayout) {
    struct Case {
        int layout, k;
        QSize area;
        QRect expected;
    } cases[] = {
        {1, 0, {1023, 767}, {0, 0, 1023, 767}},
        {4, 0, {1023, 767}, {0, 0, 511, 383}},
        {4, 1, {1023, 767}, {511, 0, 512, 383}},
        {4, 2, {1023, 767}, {0, 383, 511, 384}},
        {4, 3, {1023, 767}, {511, 383, 512, 384}},
        {9, 8, {100, 100}, {66, 66, 34, 34}},
        {16, 5, {400, 300}, {100, 75, 100, 75}},
        {25, 24, {103, 52}, {80, 40, 23, 12}},
        {36, 7, {60, 60}, {10, 10, 10, 10}},
        {49, 48, {71, 71}, {60, 60, 11, 11}},
        {64, 63, {81, 81}, {70, 70, 11, 11}},
        {0, 9, {80, 80}, {10, 10, 10, 10}}, // a layout not offered is the 8 x 8 grid
        {6, 0, {301, 301}, {0, 0, 200, 200}},
        {6, 1, {301, 301}, {200, 0, 101, 100}},
        {6, 2, {301, 301}, {200, 100, 101, 100}},
        {6, 3, {301, 301}, {0, 200, 100, 101}},
        {6, 4, {301, 301}, {100, 200, 100, 101}},
        {6, 5, {301, 301}, {200, 200, 101, 101}},
        {8, 0, {402, 402}, {0, 0, 300, 300}},
        {8, 1, {402, 402}, {300, 0, 102, 100}},
        {8, 3, {402, 402}, {300, 200, 102, 100}},
        {8, 4, {402, 402}, {0, 300, 100, 102}},
        {8, 6, {402, 402}, {200, 300, 100, 102}},
        {8, 7, {402, 402}, {300, 300, 102, 102}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScreenLayout::CellRect(c.layout, c.k, c.area), c.expected) << c.layout << " cell " << c.k;
}

// Successive layout steps from the preset before the first view.
TEST(ScreenLayoutTest, ViewsOfEachLayoutInTurn) {
    struct Case {
        int cells, layout;
        std::vector<std::pair<int, int>> views; // first cell, count per step
    } cases[] = {
        {64, 25, {{0, 25}, {25, 25}, {39, 25}, {0, 25}}},
        {16, 6, {{0, 6}, {6, 6}, {10, 6}, {0, 6}}},
        {16, 4, {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {0, 4}}},
        {9, 4, {{0, 4}, {4, 4}, {5, 4}, {0, 4}}},
        {4, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 1}}},
        {16, 64, {{0, 16}, {0, 16}}},
        {64, 64, {{0, 64}}},
    };
    for (const Case& c : cases) {
        SCREEN_PAGE page = MakePage(c.layout, c.cells);
        for (const auto& [first, count] : c.views) {
            const CScreenLayout::Placement placed = CScreenLayout::AdvanceView(page, c.cells);
            EXPECT_EQ(placed.first, first) << c.cells << "/" << c.layout << " view " << page.view;
            EXPECT_EQ(placed.count, count);
            std::vector<int> expected;
            for (int i = first; i < first + count; ++i)
                expected.push_back(i);
            EXPECT_EQ(Visible(page, c.cells), expected);
        }
    }
}

// Layout 1 makes the shown cell the active one; layout 8 keeps its active
// cell inside the big cell's view; layout 64 clamps it into the page.
TEST(ScreenLayoutTest, ActiveCellRulesOfTheLayoutStep) {
    struct Case {
        int cells, layout, view, active, cellCount;
        int expectedView, expectedActive;
    } cases[] = {
        {16, 1, 4, 0, 16, 5, 5},
        {16, 1, 15, 3, 16, 0, 0},
        {16, 8, -1, 9, 16, 0, 0},   // first view: outside 0 .. 7 becomes 0
        {16, 8, -1, 5, 16, 0, 5},
        {16, 8, 0, 3, 16, 1, 8},    // later view: below 8 becomes 8
        {16, 8, 0, 12, 16, 1, 12},
        {64, 8, 2, 3, 64, 3, 8},
        {16, 8, 0, 3, 7, 0, 3},     // a view past the page's cells wraps to 0
        {16, 8, 0, 3, 8, 1, 0},     // an active cell past the page's cells becomes 0
        {16, 64, 3, 20, 16, 0, 0},
        {16, 64, 0, -2, 16, 0, 0},
        {64, 64, 0, 40, 64, 0, 40},
        {16, 4, 0, 14, 16, 1, 14},  // grids leave the active cell alone
    };
    for (const Case& c : cases) {
        SCREEN_PAGE page = MakePage(c.layout, c.cellCount, c.view, c.active);
        CScreenLayout::AdvanceView(page, c.cells);
        EXPECT_EQ(page.view, c.expectedView) << c.layout << " from view " << c.view << " active " << c.active;
        EXPECT_EQ(page.activeCell, c.expectedActive) << c.layout << " from view " << c.view << " active " << c.active;
    }
}

// SetLayout presets the view before the active cell's, so the step lands on it.
TEST(ScreenLayoutTest, PresetViewLandsOnTheActiveCell) {
    struct Case {
        int cells, layout, active, expectedFirst;
    } cases[] = {
        {16, 1, 7, 7}, {16, 1, -1, 0}, {16, 4, 13, 12}, {16, 6, 13, 10},
        {16, 8, 11, 8}, {64, 25, 60, 39}, {64, 49, 10, 0}, {16, 64, 9, 0},
    };
    for (const Case& c : cases) {
        SCREEN_PAGE page = MakePage(c.layout, c.cells, 0, c.active);
        page.view = CScreenLayout::PresetView(page);
        EXPECT_EQ(CScreenLayout::AdvanceView(page, c.cells).first, c.expectedFirst) << c.layout << "/" << c.active;
    }
}

TEST(ScreenLayoutTest, ViewIsEmptyWithoutALiveCamera) {
    Site site;
    site.live = {Cam(5), Cam(15)};
    SCREEN_PAGE page = MakePage(6, 16);
    page.camera[5] = Cam(5);
    page.camera[7] = Cam(7); // placed, but without a live object
    page.camera[15] = Cam(15);
    struct Case {
        int view;
        bool empty;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CScreenLayout::IsViewEmpty(&page, c.view, site.Test()), c.empty) << "view " << c.view;
    EXPECT_FALSE(CScreenLayout::IsViewEmpty(nullptr, 0, site.Test()));
    // The last, partial view of 6 over 16 looks at cells 12 .. 15 only.
    page.camera[15] = nullptr;
    page.camera[11] = Cam(5);
    EXPECT_TRUE(CScreenLayout::IsViewEmpty(&page, 2, site.Test()));
}

TEST(ScreenLayoutTest, ActiveCellIsClampedIntoThePage) {
    struct Case {
        int active, cellCount, expected;
    } cases[] = {{-3, 16, 0}, {0, 16, 0}, {15, 16, 15}, {16, 16, 15}, {70, 64, 63}, {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CScreenLayout::ClampedActiveCell(MakePage(16, c.cellCount, 0, c.active)), c.expected);
}

class PageStepTest : public ::testing::Test {
protected:
    SCREEN_PAGE* Add(int layout, std::vector<int> liveCells) {
        m_storage.push_back(std::make_unique<SCREEN_PAGE>(MakePage(layout, 16, 0, 0)));
        SCREEN_PAGE* page = m_storage.back().get();
        for (int cell : liveCells) {
            page->camera[cell] = Cam(100 * static_cast<int>(m_storage.size()) + cell);
            m_site.live.insert(page->camera[cell]);
        }
        m_pages.push_back(page);
        return page;
    }
    CScreenLayout::Step Next(int current) { return CScreenLayout::NextStep(m_pages, current, m_site.Test()); }
    CScreenLayout::Step Prev(int current) { return CScreenLayout::PrevStep(m_pages, current, m_site.Test()); }

    Site m_site;
    std::vector<std::unique_ptr<SCREEN_PAGE>> m_storage;
    std::vector<SCREEN_PAGE*> m_pages;
};

// Layout 1 steps through the live cells, skipping the others, then goes on
// to the next page at the first cell of its first live view.
TEST_F(PageStepTest, NextSkipsEmptyViewsThenTheNextPage) {
    SCREEN_PAGE* first = Add(1, {2, 9});
    Add(4, {});
    Add(4, {6});
    first->view = 2;
    CScreenLayout::Step step = Next(0);
    EXPECT_EQ(step.kind, CScreenLayout::Step::View);
    EXPECT_EQ(step.view, 9);
    first->view = 9;
    step = Next(0);
    EXPECT_EQ(step.kind, CScreenLayout::Step::Page);
    EXPECT_EQ(step.page, 2);
    EXPECT_EQ(step.view, 1);
    EXPECT_EQ(step.activeCell, 4);
}

TEST_F(PageStepTest, NextWrapsToTheFirstPageAndBackToTheCurrent) {
    Add(4, {1});
    SCREEN_PAGE* last = Add(4, {0, 13});
    last->view = 3;
    CScreenLayout::Step step = Next(1);
    EXPECT_EQ(step.kind, CScreenLayout::Step::Page);
    EXPECT_EQ(step.page, 0);
    EXPECT_EQ(step.activeCell, 0);
    // Alone, the page comes back to its own first live view.
    m_site.live.erase(m_pages[0]->camera[1]);
    step = Next(1);
    EXPECT_EQ(step.kind, CScreenLayout::Step::View);
    EXPECT_EQ(step.view, 0);
}

TEST_F(PageStepTest, TheOnlyLiveViewStaysShown) {
    SCREEN_PAGE* only = Add(16, {3});
    only->view = 0;
    EXPECT_EQ(Next(0).kind, CScreenLayout::Step::None);
    EXPECT_EQ(Prev(0).kind, CScreenLayout::Step::None);
}

TEST_F(PageStepTest, PrevSearchesBackwardsFromTheLastView) {
    Add(4, {1, 14});
    SCREEN_PAGE* second = Add(4, {5, 9});
    second->view = 2;
    CScreenLayout::Step step = Prev(1);
    EXPECT_EQ(step.kind, CScreenLayout::Step::View);
    EXPECT_EQ(step.view, 1);
    second->view = 1;
    step = Prev(1);
    EXPECT_EQ(step.kind, CScreenLayout::Step::Page);
    EXPECT_EQ(step.page, 0);
    EXPECT_EQ(step.view, 3);
    EXPECT_EQ(step.activeCell, 12);
    // From the first page the search wraps to the last page's last live view.
    m_pages[0]->view = 0;
    step = Prev(0);
    EXPECT_EQ(step.page, 1);
    EXPECT_EQ(step.view, 2);
}
