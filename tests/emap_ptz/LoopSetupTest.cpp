/*
 * Runs the patrol setup's commands on a plain state object and checks the pages, camera lists and
 * saved files that result. A typical test builds pages directly in the groups, opens a state on
 * them, sets the row, split or dwell a user would choose and runs a command. The groups own the
 * pages and the state only points into them, so a test that empties a group opens a new state
 * before the next command. Pages and camera lists are compared as short texts of camera names.
 */
#include "SiteTree.h"

#include "common/StaticInit.h"
#include "emap_ptz/LoopSetupState.h"
#include "model/ModelSerialClasses.h"
#include "model/VexoLoopGroup.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The patrol setup without its window: pages, cameras, automatic paging
// and the files it leaves.

namespace {

// The camera names of every page of a group, pages separated by '|'.
std::string PagesOf(const CVexoLoopGroup& group)
{
    std::string text;
    for (const auto& page : group.m_listPages) {
        // The separator depends on the text so far, so an empty first page leaves no trace: an
        // empty page followed by one with C1 gives "C1", while an empty page after A gives "A|".
        // Tests that care about empty pages look at m_listPages itself.
        if (!text.empty())
            text += '|';
        for (int slot = 0; slot < page->m_nCount; ++slot)
            text += (slot ? " " : "") + page->m_pCameras[slot]->m_strName.toStdString();
    }
    return text;
}

// Names stand in the order of the list's rows, so nCameraRow 1 means the second name.
std::string CamerasOf(const LoopSetupState& state)
{
    std::string text;
    for (const CTermCamera* camera : state.cameras)
        text += (text.empty() ? "" : " ") + camera->m_strName.toStdString();
    return text;
}

// G/G2: S8 (C0, C1); G: S7 (A, B, H hidden). Three screens.
class LoopSetupTest : public ::testing::Test {
protected:
    LoopSetupTest()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        CTermServer* s8 = m_site.AddServer(m_site.AddGroup(m_site.Root(), QStringLiteral("G2")), 8);
        CTermServer* s7 = m_site.AddServer(m_site.Root(), 7);
        m_site.AddCamera(s8, 0, QStringLiteral("C0"));
        m_site.AddCamera(s8, 1, QStringLiteral("C1"));
        m_site.AddCamera(s7, 0, QStringLiteral("A"));
        m_site.AddCamera(s7, 1, QStringLiteral("B"));
        m_site.AddCamera(s7, 2, QStringLiteral("H"), true);
        // The main screen gets index -1, the other two 0 and 1. The closing test uses the same
        // values to read each screen's file. The context only points to the groups, which the
        // fixture owns.
        for (int screen = 0; screen < 3; ++screen) {
            m_groups[screen].m_nAssistIndex = screen - 1;
            m_context.groups.push_back(&m_groups[screen]);
        }
        m_context.tree = &m_site.Tree();
        m_context.bChooseScreen = true;
    }

    // A page of the main screen with the named cameras.
    CVexoLoopPage* Page(int cells, const std::vector<CTermCamera*>& cameras, int dwell = 30)
    {
        // The group owns the page; the returned pointer is good until the page is removed.
        CVexoLoopPage* page = m_groups[0].AddPage(cells, dwell);
        for (CTermCamera* camera : cameras)
            page->AddCamera(camera);
        return page;
    }
    CTermCamera* Cam(int server, int channel) { return m_site.Camera(server, channel); }
    // The server goes under the root behind S7, so its cameras N0, N1 and so on follow C0 C1 A B
    // in the camera list.
    void AddCameras(int serverId, int count)
    {
        CTermServer* server = m_site.AddServer(m_site.Root(), serverId);
        for (int channel = 0; channel < count; ++channel)
            m_site.AddCamera(server, channel, QStringLiteral("N%1").arg(channel));
    }
    // Open moves to the first page of the main screen, if there is one, and takes over its dwell
    // and split. Pages must therefore be built before this call to be seen in the state.
    LoopSetupState Opened()
    {
        LoopSetupState state = LoopSetupState::Initial(16);
        LoopSetup::Open(state, m_context);
        return state;
    }

    TempProgramFolder m_folder;
    SiteTree m_site;
    CVexoLoopGroup m_groups[3];
    LoopSetupContext m_context;
};

TEST_F(LoopSetupTest, SplitIndexCellsTextsAndViewModes)
{
    // The position in this table is the split index that the other tests use: split 1 is 4 cells,
    // split 6 is 25.
    const int cells[] = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};
    for (int split = 0; split < 10; ++split) {
        EXPECT_EQ(LoopSetup::CellsOfSplit(split), cells[split]);
        EXPECT_EQ(LoopSetup::SplitOfCells(cells[split]), split);
        EXPECT_EQ(LoopSetup::SplitOfViewMode(cells[split]), split);
    }
    EXPECT_EQ(LoopSetup::CellsOfSplit(-1), 64);
    EXPECT_EQ(LoopSetup::CellsOfSplit(12), 64);
    EXPECT_EQ(LoopSetup::SplitOfCells(12), 9); // like 64 cells, both ways
    // An unlisted view mode gives 5, the index of 16 cells, where SplitOfCells gives 9, so the two
    // lookups cannot replace each other.
    EXPECT_EQ(LoopSetup::SplitOfViewMode(12), 5);
    EXPECT_EQ(LoopSetup::CellsText(25), QStringLiteral("25画面"));
    EXPECT_EQ(LoopSetup::CellsText(1), QStringLiteral("单画面"));
    EXPECT_EQ(LoopSetup::CellsText(12), QString());
}

// Opening shows the first page; the camera list holds every shown camera
// not on that page, sub-groups before servers.
TEST_F(LoopSetupTest, OpeningShowsTheFirstPageAndTheCamerasNotOnIt)
{
    // Without a page the list holds all shown cameras; H is hidden and stays out.
    LoopSetupState empty = Opened();
    EXPECT_EQ(empty.pPage, nullptr);
    EXPECT_EQ(empty.nPageRow, -1);
    EXPECT_EQ(CamerasOf(empty), "C0 C1 A B");

    // The shown page takes A and C1 out of the list. B stays in it although the second page has
    // it, as only the shown page counts.
    Page(25, {Cam(7, 0), Cam(8, 1)}, 45);
    Page(4, {Cam(7, 1)});
    LoopSetupState state = Opened();
    EXPECT_EQ(state.pPage, m_groups[0].m_listPages[0].get());
    EXPECT_EQ(state.nPageRow, 0);
    EXPECT_EQ(state.strDwell, "45");
    EXPECT_EQ(state.nSplit, 6);
    EXPECT_EQ(CamerasOf(state), "C0 B");
}

// Automatic paging replaces the screen's pages by pages of the split, each
// with the dwell, filled in camera-list order; a page takes no more than 16.
TEST_F(LoopSetupTest, AutomaticPagingDistributesEveryCamera)
{
    // The tree's four shown cameras come before the extra ones. Six extras on 4 cells make ten
    // cameras, so pages of 4, 4 and 2; sixteen extras on 25 cells make twenty, so 16 and 4, with
    // the layout still 25.
    const struct {
        int extraCameras, split;
        const char* dwell;
        std::string pages;
        int layout;
    } cases[] = {
        {6, 1, "45", "C0 C1 A B|N0 N1 N2 N3|N4 N5", 4},
        {1, 0, "30", "C0|C1|A|B|N0", 1},
        {16, 6, "60", "C0 C1 A B N0 N1 N2 N3 N4 N5 N6 N7 N8 N9 N10 N11|N12 N13 N14 N15", 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        AddCameras(100 + c.extraCameras, c.extraCameras);
        // An old page holding only A shows that paging replaces pages rather than adding to them.
        Page(4, {Cam(7, 0)});
        LoopSetupState state = Opened();
        state.nSplit = c.split;
        state.strDwell = c.dwell;
        // The result is an optional error, so false means that the command went through.
        EXPECT_FALSE(LoopSetup::AutoPage(state, m_context));
        EXPECT_EQ(PagesOf(m_groups[0]), c.pages);
        for (const auto& page : m_groups[0].m_listPages) {
            EXPECT_EQ(page->m_nLayout, c.layout);
            EXPECT_EQ(page->m_nDwell, QString(c.dwell).toInt());
        }
        EXPECT_EQ(state.pPage, m_groups[0].m_listPages[0].get());
        EXPECT_EQ(state.nPageRow, 0);
        // The pages were filled with this server's cameras, so both go before the next case builds
        // its own.
        m_site.RemoveServer(100 + c.extraCameras);
        m_groups[0].RemoveAll();
    }
}

TEST_F(LoopSetupTest, AutomaticPagingWithoutCamerasLeavesNoPageAndABadDwellChangesNothing)
{
    Page(4, {Cam(7, 0)});
    LoopSetupState state = Opened();
    // One below the lowest dwell allowed. The dwell is checked before the pages are touched, so
    // the old page with A survives.
    state.strDwell = "4";
    const std::optional<FIELD_ERROR> error = LoopSetup::AutoPage(state, m_context);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->nControl, 1135);
    EXPECT_EQ(PagesOf(m_groups[0]), "A");

    // With these four disabled and H hidden, no camera is left to page. The state was opened
    // earlier, so AutoPage has to look at the tree again; it still removes the old page.
    for (const auto& [id, channel] : std::vector<std::pair<int, int>>{{7, 0}, {7, 1}, {8, 0}, {8, 1}})
        Cam(id, channel)->m_bDisabled = 1;
    state.strDwell = "30";
    EXPECT_FALSE(LoopSetup::AutoPage(state, m_context));
    EXPECT_TRUE(m_groups[0].m_listPages.empty());
    EXPECT_EQ(state.pPage, nullptr);
    EXPECT_EQ(state.nPageRow, -1);
}

// Commands that read the dwell take it whole within 5-3600 s, or change
// nothing.
TEST_F(LoopSetupTest, AddPageAndChangeDwellTakeTheDwellWholeWithinRange)
{
    const struct {
        const char* dwell;
        bool ok;
    } cases[] = {{"5", true}, {"3600", true}, {"4", false}, {"3601", false}, {"", false}, {"30s", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwell);
        m_groups[0].RemoveAll();
        Page(4, {Cam(7, 0)}, 30);
        LoopSetupState state = Opened();
        state.strDwell = c.dwell;
        // Split 2 is 6 cells while the page has 4: ChangeDwell must leave the layout alone, and
        // AddPage must use the new split.
        state.nSplit = 2;
        EXPECT_EQ(!LoopSetup::ChangeDwell(state, m_context), c.ok);
        EXPECT_EQ(m_groups[0].m_listPages[0]->m_nDwell, c.ok ? QString(c.dwell).toInt() : 30);
        EXPECT_EQ(m_groups[0].m_listPages[0]->m_nLayout, 4);
        EXPECT_EQ(!LoopSetup::AddPage(state, m_context), c.ok);
        ASSERT_EQ(m_groups[0].m_listPages.size(), c.ok ? 2u : 1u);
        if (c.ok) {
            // The new page goes to the end and becomes the shown one. It is empty, so A is back in
            // the camera list.
            EXPECT_EQ(m_groups[0].m_listPages[1]->m_nLayout, 6);
            EXPECT_EQ(state.pPage, m_groups[0].m_listPages[1].get());
            EXPECT_EQ(state.nPageRow, 1);
            EXPECT_EQ(CamerasOf(state), "C0 C1 A B");
        }
    }
}

TEST_F(LoopSetupTest, CamerasMoveBetweenTheListAndThePageWithinItsCells)
{
    Page(4, {Cam(7, 0), Cam(8, 0), Cam(8, 1)});
    LoopSetupState state = Opened();
    EXPECT_EQ(CamerasOf(state), "B");

    // nChannelRow counts the cameras on the page: row 1 of A C0 C1 is C0. C1 moves up into the
    // gap, and C0 returns to its tree position before B, not to the end of the list.
    state.nChannelRow = 1;
    EXPECT_TRUE(LoopSetup::RemoveCamera(state, m_context));
    EXPECT_EQ(PagesOf(m_groups[0]), "A C1");
    EXPECT_EQ(CamerasOf(state), "C0 B");

    // No camera is selected at -1, so nothing is added.
    state.nCameraRow = -1;
    EXPECT_FALSE(LoopSetup::AddCamera(state, m_context));
    state.nCameraRow = 1;
    EXPECT_TRUE(LoopSetup::AddCamera(state, m_context));
    // With B gone the list is C0 alone, now in row 0. Added cameras go behind the last one on the
    // page, which fills its four cells as A C1 B C0.
    state.nCameraRow = 0;
    EXPECT_TRUE(LoopSetup::AddCamera(state, m_context));
    EXPECT_EQ(PagesOf(m_groups[0]), "A C1 B C0");
    EXPECT_TRUE(state.cameras.empty());

    // A one-cell page that holds its camera takes no other.
    m_groups[0].RemoveAll();
    Page(1, {Cam(7, 0)});
    // The earlier state still points to a page that RemoveAll took away, so it is opened again.
    state = Opened();
    state.nCameraRow = 0;
    EXPECT_FALSE(LoopSetup::AddCamera(state, m_context));
    EXPECT_EQ(PagesOf(m_groups[0]), "A");
}

// Adding and removing a camera change the page whose cameras are shown,
// and show that page again, also when the page-list selection has moved on.
TEST_F(LoopSetupTest, CameraCommandsKeepToTheShownPage)
{
    const struct {
        const char* what;
        bool (*command)(LoopSetupState&, const LoopSetupContext&);
        // Opened on the page with A, the list is C0 C1 B, and adding row 0 moves C0. Removing row
        // 0 takes A off and empties that page, so only C1 of the second page shows in the text.
        std::string pages, cameras;
    } cases[] = {
        {"add", &LoopSetup::AddCamera, "A C0|C1", "C1 B"},
        {"remove", &LoopSetup::RemoveCamera, "C1", "C0 C1 A B"}, // the first page left empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_groups[0].RemoveAll();
        CVexoLoopPage* shown = Page(4, {Cam(7, 0)});
        Page(4, {Cam(8, 1)});
        LoopSetupState state = Opened();
        // Moves only the selected row; pPage still points to the first page. A command that went
        // by nPageRow would change the second page and fail the checks.
        state.nPageRow = 1;
        state.nCameraRow = 0;
        state.nChannelRow = 0;
        EXPECT_TRUE(c.command(state, m_context));
        EXPECT_EQ(PagesOf(m_groups[0]), c.pages);
        EXPECT_EQ(state.pPage, shown);
        EXPECT_EQ(CamerasOf(state), c.cameras);
    }
}

// A page of more than 16 cells still stores 16 cameras; the 17th is
// refused with the model's page-full message.
TEST_F(LoopSetupTest, LargePagesStopAtTheSixteenCamerasAPageStores)
{
    AddCameras(100, 16);
    int fullMessages = 0;
    m_groups[0].m_onPageFull = [&] { ++fullMessages; };
    CVexoLoopPage* page = Page(25, {});
    // Filled directly, before the state is opened. Nine of the 25 cells stay free, so the refusal
    // comes from the storage limit and not from the layout.
    for (int channel = 0; channel < 16; ++channel)
        page->AddCamera(Cam(100, channel));
    LoopSetupState state = Opened();
    state.nCameraRow = 0;
    EXPECT_FALSE(LoopSetup::AddCamera(state, m_context));
    EXPECT_EQ(page->m_nCount, 16);
    // The single message shows that the command passes the camera on to the page, which does the
    // refusing.
    EXPECT_EQ(fullMessages, 1);
}

TEST_F(LoopSetupTest, DeletingAPageSelectsTheOneBeforeIt)
{
    // The pages hold A, C0 and C1 in this order. Deleting row 2 selects row 1 and deleting row 1
    // selects row 0; row 0 has none before it, so the selection stays at 0 while pages remain.
    const struct {
        int pages, deleted;
        int selected; // -1: none left
        std::string left;
    } cases[] = {{3, 0, 0, "C0|C1"}, {3, 2, 1, "A|C0"}, {3, 1, 0, "A|C1"}, {1, 0, -1, ""}};
    CTermCamera* cameras[] = {Cam(7, 0), Cam(8, 0), Cam(8, 1)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        m_groups[0].RemoveAll();
        for (int page = 0; page < c.pages; ++page)
            Page(4, {cameras[page]});
        LoopSetupState state = Opened();
        LoopSetup::ShowPage(state, m_context, c.deleted);
        // This call only tells the caller what to do next; the page is removed by DeletePage.
        ASSERT_EQ(LoopSetup::DeletePageStep(state, m_context), LoopSetup::DeleteStep::Ask);
        LoopSetup::DeletePage(state, m_context);
        EXPECT_EQ(PagesOf(m_groups[0]), c.left);
        EXPECT_EQ(state.nPageRow, c.selected);
        // The sign is tested first, so -1 never becomes an index.
        EXPECT_EQ(state.pPage, c.selected < 0 ? nullptr : m_groups[0].m_listPages[size_t(c.selected)].get());
        if (c.selected < 0) {
            EXPECT_EQ(CamerasOf(state), "C0 C1 A B");
        }
    }

    // The last case left the group without pages. The page added afterwards is unknown to the
    // state, yet the answer changes to SelectPage, so the step is decided from the group's pages
    // and the selected row.
    LoopSetupState state = Opened();
    EXPECT_EQ(LoopSetup::DeletePageStep(state, m_context), LoopSetup::DeleteStep::Nothing);
    Page(4, {Cam(7, 0)});
    state.nPageRow = -1;
    EXPECT_EQ(LoopSetup::DeletePageStep(state, m_context), LoopSetup::DeleteStep::SelectPage);
}

TEST_F(LoopSetupTest, ScreensHaveTheirOwnPagesAndOnlyTheMainScreenWithoutAChoice)
{
    Page(4, {Cam(7, 0)});
    // Nine cells are split 4, so dwell and split both differ from the main screen's page and show
    // that the change took them over.
    m_groups[2].AddPage(9, 50)->AddCamera(Cam(8, 0));
    LoopSetupState state = Opened();
    LoopSetup::ChangeScreen(state, m_context, 2);
    EXPECT_EQ(state.nScreen, 2);
    EXPECT_EQ(state.pPage, m_groups[2].m_listPages[0].get());
    EXPECT_EQ(state.strDwell, "50");
    EXPECT_EQ(state.nSplit, 4);
    LoopSetup::ChangeScreen(state, m_context, 1);
    EXPECT_EQ(state.pPage, nullptr);
    // C0 is listed although screen 2 has it on a page: a screen without a shown page offers every
    // shown camera.
    EXPECT_EQ(CamerasOf(state), "C0 C1 A B");
    EXPECT_EQ(LoopSetup::ScreenChoices(m_context), 3);

    m_context.bChooseScreen = false;
    EXPECT_EQ(LoopSetup::ScreenChoices(m_context), 1);
    state = Opened();
    // Asking for screen 2 is ignored while the choice is off, and the state stays on the main
    // screen.
    LoopSetup::ChangeScreen(state, m_context, 2);
    EXPECT_EQ(state.nScreen, 0);
}

// Closing drops the empty pages of every screen and writes each screen's
// patrol file, which reads back the same.
TEST_F(LoopSetupTest, ClosingWritesEveryScreensFileWithoutEmptyPages)
{
    Page(4, {Cam(7, 0), Cam(8, 1)}, 40);
    Page(9, {});
    // This screen's only page is empty, so its file is written without pages but must still exist
    // and load.
    m_groups[1].AddPage(1, 5);
    m_groups[2].AddPage(16, 3600)->AddCamera(Cam(7, 1));
    LoopSetup::SaveAll(m_context);
    EXPECT_EQ(m_groups[0].m_listPages.size(), 1u);
    EXPECT_TRUE(m_groups[1].m_listPages.empty());

    const struct {
        int assistIndex;
        const char* file;
        std::string pages;
    } files[] = {{-1, "loopview.cfg", "A C1"}, {0, "loopviewassist1.cfg", ""}, {1, "loopviewassist2.cfg", "B"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        EXPECT_TRUE(m_folder.Exists(f.file));
        CVexoLoopGroup read;
        // Set before Load, as the index decides which screen's file is read.
        read.m_nAssistIndex = f.assistIndex;
        EXPECT_TRUE(read.Load());
        EXPECT_EQ(PagesOf(read), f.pages);
    }
    // A group left at its default index reads the main screen's file.
    CVexoLoopGroup main;
    ASSERT_TRUE(main.Load());
    EXPECT_EQ(main.m_listPages[0]->m_nDwell, 40);
    EXPECT_EQ(main.m_listPages[0]->m_nLayout, 4);
}

} // namespace
