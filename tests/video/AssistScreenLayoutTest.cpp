/*
 * Checks which cells a screen page places when its layout is stepped. Each case builds a page
 * whose view is preset from its active cell, calls AdvanceView once plus any further steps, and
 * compares the last returned list. The page carries state between the calls, so the active cell
 * and the visible table are checked after the final step.
 */
#include "video/AssistScreenLayout.h"
#include "video/ScreenLayout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Both ends are included: Range(6, 11) gives the six cells 6 to 11.
std::vector<int> Range(int first, int last) {
    std::vector<int> cells(last - first + 1);
    std::iota(cells.begin(), cells.end(), first);
    return cells;
}

// The first list is a copy, so appending leaves the caller's list alone. Order counts: Join({0,
// 1}, Range(9, 15)) gives 0, 1, 9 to 15, nine cells.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

SCREEN_PAGE PageWith(int layout, int active, int cells) {
    SCREEN_PAGE page;
    page.cellCount = cells;
    page.layout = layout;
    page.activeCell = active;
    // PresetView reads the page, so cell count, layout and active cell must be filled in first.
    page.view = CScreenLayout::PresetView(page);
    return page;
}

struct LayoutCase {
    const char* rule;
    int cells;
    int layout;
    int active;
    int steps; // further layout steps after the first
    std::vector<int> placed;
    int activeAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.rule; }

class AssistScreenLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// SetLayout (preset one view below the active cell's, then a step) places
// the cells of the assistant view table in position order.
TEST_P(AssistScreenLayoutTest, PlacesTheViewOfTheActiveCell) {
    const LayoutCase& c = GetParam();
    SCREEN_PAGE page = PageWith(c.layout, c.active, c.cells);
    std::vector<int> placed = CAssistScreenLayout::AdvanceView(page, c.cells);
    // Only the last placement is kept. With 16 cells, layout 6 and active cell 13, the first call
    // places 12 to 15, 0 and 1; one further step places 0 to 5, and since 13 is not among them the
    // active cell becomes 0.
    for (int i = 0; i < c.steps; ++i)
        placed = CAssistScreenLayout::AdvanceView(page, c.cells);
    EXPECT_EQ(placed, c.placed) << c.rule;
    EXPECT_EQ(page.activeCell, c.activeAfter) << c.rule;
    for (int cell = 0; cell < c.cells; ++cell) {
        const bool shown = std::find(placed.begin(), placed.end(), cell) != placed.end();
        // A shown cell holds its own index in the table and a hidden one -1, so entries left from
        // an earlier step would fail here.
        EXPECT_EQ(page.visible[cell], shown ? cell : -1) << c.rule << " cell " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, AssistScreenLayoutTest,
    ::testing::Values(
        LayoutCase{"six cells, third view wraps to 0 and 1", 16, 6, 13, 0, {12, 13, 14, 15, 0, 1}, 13},
        LayoutCase{"six cells, second view keeps its cell", 16, 6, 8, 0, Range(6, 11), 8},
        LayoutCase{"six cells, from the third view back to the first", 16, 6, 13, 1, Range(0, 5), 0},
        LayoutCase{"nine cells, second view keeps 0 and 1", 16, 9, 10, 0, Join({0, 1}, Range(9, 15)), 10},
        LayoutCase{"nine cells, first view", 16, 9, 4, 0, Range(0, 8), 4},
        LayoutCase{"nine cells, stepping on moves the active cell to 9", 16, 9, 4, 1, Join({0, 1}, Range(9, 15)), 9},
        LayoutCase{"nine cells, cell 1 stays active on the second view", 16, 9, 1, 1, Join({0, 1}, Range(9, 15)), 1},
        LayoutCase{"four cells, the last view", 16, 4, 14, 0, Range(12, 15), 14},
        LayoutCase{"four cells, stepping wraps to the first view", 16, 4, 14, 1, Range(0, 3), 0},
        LayoutCase{"eight cells, the second view", 16, 8, 3, 1, Range(8, 15), 8},
        LayoutCase{"sixteen cells", 16, 16, 5, 0, Range(0, 15), 5},
        LayoutCase{"one cell shows the active cell", 16, 1, 7, 0, {7}, 7},
        LayoutCase{"one cell steps to the next", 16, 1, 15, 1, {0}, 0},
        LayoutCase{"another cell count uses the main rule", 9, 4, 6, 0, Range(4, 7), 6}));

TEST(AssistScreenLayout, AnAreaWithoutCellsPlacesNothing) {
    SCREEN_PAGE page = PageWith(4, 0, 0);
    EXPECT_TRUE(CAssistScreenLayout::AdvanceView(page, 0).empty());
}

} // namespace
