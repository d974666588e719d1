/*
 * Drives a page group through placing, moving, swapping and removing cameras and checks the
 * results together: the pages of both screens, the page and window handed back, and the exact
 * sequence of calls the screens received. A Screens object supplies a main and an assistant screen
 * that know each other and share one tree and one log. The table kCases runs through one
 * parameterized test, which fills the pages from text, runs the action and compares. Group
 * placing, return values and searching are tested separately after it, on a fresh Screens each.
 */
#include "PageModelFakes.h"

#include "common/CurrentUser.h"
#include "model/TermData.h"
#include "model/VexoPageGroup.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Windows 0 to 3 have a cell on the screens here, while a page stores 64; the tests use window 40
// to tell the two apart.
constexpr int kCells = 4;

// Two screens over one device tree:
//   G / Sub / S3: P Q
//   G / S1: A B C D E F, Z (no live object)
//   G / S2 (URL device): U (stream)
//   G / S4: no camera
//   G / S5: Y (no live object)
struct Screens {
    Screens()
    {
        CTermData* sub = tree.AddGroup(tree.Root(), QStringLiteral("Sub"));
        CTermServer* s3 = tree.AddServer(sub, 3);
        tree.AddCamera(s3, 0, QStringLiteral("P"));
        tree.AddCamera(s3, 1, QStringLiteral("Q"));
        CTermServer* s1 = tree.AddServer(tree.Root(), 1);
        int channel = 0;
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            tree.AddCamera(s1, channel++, QString::fromLatin1(name));
        tree.AddCamera(s1, 9, QStringLiteral("Z"), ScreenModelTree::Live::None);
        tree.AddCamera(tree.AddServer(tree.Root(), 2, CTermServer::kUrlStream), 0, QStringLiteral("U"),
                       ScreenModelTree::Live::Stream);
        tree.AddServer(tree.Root(), 4);
        tree.AddCamera(tree.AddServer(tree.Root(), 5), 0, QStringLiteral("Y"), ScreenModelTree::Live::None);

        // A camera taken by one screen has to leave the other, so each view lists the other's
        // group. The pointers lead into this same object, which therefore has to stay where it was
        // built.
        main.view.others = {&assist.group};
        assist.view.others = {&main.group};
        g_CurUser.rights[CVexoPageGroup::kPlacingRight] = 1;
    }
    // Resets the global user, or a right granted here would leak into the next test.
    ~Screens() { g_CurUser = CURRENT_USER{}; }

    CTermCamera* Cam(const char* name) const { return tree.Camera(QString::fromLatin1(name)); }
    // Sets what the cells show without going through the group, so the pages stay as they are.
    // Cells past the end of the list keep their content; a null name empties a cell.
    void ShowInCells(RecordingScreen& screen, const std::vector<const char*>& names) const
    {
        for (size_t cell = 0; cell < names.size(); ++cell)
            screen.view.cells[cell] = names[cell] ? Cam(names[cell]) : nullptr;
    }
    static void NoRight() { g_CurUser.rights[CVexoPageGroup::kPlacingRight] = 0; }

    TempProgramFolder folder; // DefaultParam.ini is read for new pages
    ScreenModelTree tree;
    // Both screens write to this one log, so the order of calls between them can be checked too.
    // It is declared before them because their initializers use it.
    ScreenLog log;
    RecordingScreen main{"main", log, kCells};
    RecordingScreen assist{"assist", log, kCells, 0};
};

using Action = std::function<void(Screens&, int& page, int& window)>;

// One action with the state before and after it. In the page texts '|' parts the pages, a space
// parts the windows and a dot is an empty window, so "A . . .|B . . ." is two pages with one
// camera each.
struct PlacingCase {
    const char* name;
    std::string mainBefore;
    std::string assistBefore;
    int page;
    int window;
    Action act;
    std::string mainAfter;
    std::string assistAfter;
    // For a refused call these equal the start values, even if those were out of range, such as
    // window 4 with four cells.
    int pageAfter;
    int windowAfter;
    // Calls in their exact order. An empty list means that no screen was touched.
    std::vector<std::string> log;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const PlacingCase& c, std::ostream* os) { *os << c.name; }

// Placing looks for a free window from the start position on: with A B . . from window 0, C lands
// in window 2 and window becomes 2. Placing a server overwrites instead: six cameras from window 2
// take windows 2 and 3 and then a new page, ending at page 1, window 3. A move that empties its
// source page removes it, so moving A from page 0 to page 2 ends with page 1, the later pages
// having moved down. A server without live cameras lowers the window by one, 2 becoming 1.
const PlacingCase kCases[] = {
    // PlaceCamera
    {"PlaceIntoFirstFreeWindow", "A B . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("C"), p, w, false); },
     "A B C .", ". . . .", 0, 2, {"main rebuild", "main page 0 cell 2", "main show C@2 reopen"}},
    {"PlaceContinuesOnALaterPage", "A B C D|E . . .", ". . . .", 0, 1,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("F"), p, w, false); },
     "A B C D|E F . .", ". . . .", 1, 1, {"main rebuild", "main page 1 cell 1", "main show F@1 reopen"}},
    {"PlaceIgnoresFreeWindowsBeforeTheStartAndAddsAPage", "A B . C", ". . . .", 0, 3,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("D"), p, w, false); },
     "A B . C|D . . .", ". . . .", 1, 0, {"main rebuild", "main page 1 cell 0", "main show D@0 reopen"}},
    {"PlaceOfACameraOnAnyPageChangesNothing", "A . . .|B . . .", ". . . .", 0, 2,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("B"), p, w, false); },
     "A . . .|B . . .", ". . . .", 0, 2, {}},
    {"PlaceOfAUrlCameraLeavesTheAttachToThePage", ". . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("U"), p, w, false); },
     "U . . .", ". . . .", 0, 0, {"main rebuild", "main page 0 cell 0"}},
    {"PlaceWithoutTheRightDoesNothing", ". . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) {
         // Taken away inside the action, after the pages were filled, so only the call under test
         // meets the missing right.
         Screens::NoRight();
         s.main.group.PlaceCamera(s.Cam("A"), p, w, false);
     },
     ". . . .", ". . . .", 0, 0, {}},
    {"PlaceForcedNeedsNoRight", ". . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) {
         Screens::NoRight();
         s.main.group.PlaceCamera(s.Cam("A"), p, w, true);
     },
     "A . . .", ". . . .", 0, 0, {"main rebuild", "main page 0 cell 0", "main show A@0 reopen"}},
    {"PlaceRefusesAWindowBeyondTheCells", ". . . .", ". . . .", 0, 4,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("A"), p, w, false); },
     ". . . .", ". . . .", 0, 4, {}},
    {"PlaceRefusesAMissingPage", ". . . .", ". . . .", 1, 0,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(s.Cam("A"), p, w, false); },
     ". . . .", ". . . .", 1, 0, {}},
    {"PlaceRefusesANullCamera", ". . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceCamera(nullptr, p, w, false); },
     ". . . .", ". . . .", 0, 0, {}},
    {"PlaceOnAnAssistantGroupActsOnThatScreen", "A . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.assist.group.PlaceCamera(s.Cam("C"), p, w, false); },
     "A . . .", "C . . .", 0, 0, {"assist rebuild", "assist page 0 cell 0", "assist show C@0 reopen"}},

    // MoveCamera
    {"MoveOntoItselfShowsItAgain", "A . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("A"), p, w, false); },
     "A . . .", ". . . .", 0, 0, {"main show A@0 reopen"}},
    {"MoveWithinAPageExchangesTheCameras", "A B . .", ". . . .", 0, 1,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("A"), p, w, false); },
     "B A . .", ". . . .", 0, 1,
     {"main release 0", "main show B@0", "main rebuild", "main page 0 cell 1", "main show A@1 reopen"}},
    {"MoveFromAPageOffScreenHidesTheDisplacedCamera", "A . . .|B . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("B"), p, w, false); },
     "B . . .|A . . .", ". . . .", 0, 0,
     {"main hide B", "main hide A", "main rebuild", "main page 0 cell 0", "main show B@0 reopen"}},
    {"MoveFromThePageOnScreenShowsTheDisplacedCameraInTheOldCell", "A . . .|B . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) {
         // Page 1, where B comes from, is the one on screen. Its cell 0 is therefore visible and
         // the displaced A is shown there, where the case above hides it.
         s.main.view.currentPage = 1;
         s.main.group.MoveCamera(s.Cam("B"), p, w, false);
     },
     "B . . .|A . . .", ". . . .", 0, 0,
     {"main hide B", "main show A@0", "main rebuild", "main page 0 cell 0", "main show B@0 reopen"}},
    {"MoveOfTheLastCameraOfALaterPageRemovesThatPage", "A . . .|B . . .|C . . .", ". . . .", 0, 1,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("C"), p, w, false); },
     "A C . .|B . . .", ". . . .", 0, 1,
     {"main hide C", "main rebuild", "main page 0 cell 1", "main show C@1 reopen"}},
    {"MoveOfTheLastCameraOfAnEarlierPageKeepsDesignatingTheTarget", "A . . .|B . . .|C . . .", ". . . .", 2, 1,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("A"), p, w, false); },
     "B . . .|C A . .", ". . . .", 1, 1,
     {"main hide A", "main rebuild", "main page 1 cell 1", "main show A@1 reopen"}},
    {"MoveOfACameraFromTheTreeDisplacesTheTargetFromThePage", "A . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("C"), p, w, false); },
     "C . . .", ". . . .", 0, 0, {"main hide A", "main rebuild", "main page 0 cell 0", "main show C@0 reopen"}},
    {"MoveOntoACameraWithoutLiveObjectEmptiesTheOldWindow", "Z A . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) { s.main.group.MoveCamera(s.Cam("A"), p, w, false); },
     "A . . .", ". . . .", 0, 0, {"main release 1", "main rebuild", "main page 0 cell 0", "main show A@0 reopen"}},
    {"MoveOfACameraFromAWindowBeyondTheCellsReleasesNoCell", ". . . .", ". . . .", 0, 1,
     [](Screens& s, int& p, int& w) {
         // Window 40 is stored on the page but has no cell, so emptying it must not release one:
         // the log has no release entry.
         s.main.group.m_listPages[0]->SetCamera(40, s.Cam("A"));
         s.main.group.MoveCamera(s.Cam("A"), p, w, false);
         EXPECT_EQ(s.main.group.m_listPages[0]->m_pCameras[40], nullptr);
     },
     ". A . .", ". . . .", 0, 1, {"main rebuild", "main page 0 cell 1", "main show A@1 reopen"}},
    {"MoveWithoutTheRightDoesNothing", "A . . .", ". . . .", 0, 1,
     [](Screens& s, int& p, int& w) {
         Screens::NoRight();
         s.main.group.MoveCamera(s.Cam("C"), p, w, false);
     },
     "A . . .", ". . . .", 0, 1, {}},
    {"MoveTakesTheCameraOffAnAssistantWithItsTalkAndAudio", "A . . .", "C . . .|D . . .", 0, 1,
     [](Screens& s, int& p, int& w) {
         // D is the only camera on the assistant's page 1, which is on screen; taking it off
         // removes that page, and the screen is sent to page 0.
         s.assist.view.currentPage = 1;
         // Both follow the camera: the log names the assistant first and then the main screen, for
         // talk and then for audio, after D has been shown in its new cell.
         s.assist.view.talkingWith = s.Cam("D");
         s.assist.view.audioOf = s.Cam("D");
         s.main.group.MoveCamera(s.Cam("D"), p, w, false);
     },
     "A D . .", "C . . .", 0, 1,
     {"assist hide D", "assist rebuild", "assist page 0 cell -1 force", "assist rebuild", "main active",
      "assist clear selection", "main rebuild", "main page 0 cell 1", "main show D@1 reopen", "assist talk",
      "main talk", "assist audio", "main audio"}},
    {"MoveTakesTheAudioAlongOnlyWithTheTalk", "A . . .", "D . . .|C . . .", 0, 1,
     [](Screens& s, int& p, int& w) {
         // Talk is with C while audio is of D. Moving D then logs neither talk nor audio, because
         // audio alone does not follow.
         s.assist.view.talkingWith = s.Cam("C");
         s.assist.view.audioOf = s.Cam("D");
         s.main.group.MoveCamera(s.Cam("D"), p, w, false);
     },
     "A D . .", "C . . .", 0, 1,
     {"assist hide D", "assist rebuild", "assist page 0 cell -1 force", "assist rebuild", "main active",
      "assist clear selection", "main rebuild", "main page 0 cell 1", "main show D@1 reopen"}},
    {"MoveOnAnAssistantGroupTakesTheCameraOffTheMainScreen", "A . . .", "C . . .", 0, 0,
     [](Screens& s, int& p, int& w) {
         // The mirror of the assistant case: A leaves the main screen with its talk and audio. The
         // main screen's only page is emptied but stays, since a group keeps its last page.
         s.main.view.talkingWith = s.Cam("A");
         s.main.view.audioOf = s.Cam("A");
         s.assist.group.MoveCamera(s.Cam("A"), p, w, false);
     },
     ". . . .", "A . . .", 0, 0,
     {"assist hide C", "main hide A", "main rebuild", "assist active", "main clear selection", "assist rebuild",
      "assist page 0 cell 0", "assist show A@0 reopen", "main talk", "assist talk", "main audio", "assist audio"}},

    // PlaceServerCameras, PlaceGroupCameras
    {"PlaceServerFillsConsecutiveWindowsAndNewPages", ". . . .", ". . . .", 0, 2,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceServerCameras(s.tree.Server(1), p, w); },
     ". . A B|C D E F", ". . . .", 1, 3,
     {"main rebuild", "main page 0 cell 2", "main show A@2 reopen", "main rebuild", "main page 0 cell 3",
      "main show B@3 reopen", "main rebuild", "main page 1 cell -1", "main rebuild", "main page 1 cell 0",
      "main show C@0 reopen", "main rebuild", "main page 1 cell 1", "main show D@1 reopen", "main rebuild",
      "main page 1 cell 2", "main show E@2 reopen", "main rebuild", "main page 1 cell 3", "main show F@3 reopen"}},
    {"PlaceServerOverwritesAndContinuesOnTheFollowingPage", "A B C D|E . . .", ". . . .", 0, 3,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceServerCameras(s.tree.Server(3), p, w); },
     "A B C P|Q . . .", ". . . .", 1, 0,
     {"main hide D", "main rebuild", "main page 0 cell 3", "main show P@3 reopen", "main page 1 cell -1",
      "main hide E", "main rebuild", "main page 1 cell 0", "main show Q@0 reopen"}},
    {"PlaceServerWithoutCamerasKeepsTheWindow", ". . . .", ". . . .", 0, 2,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceServerCameras(s.tree.Server(4), p, w); },
     ". . . .", ". . . .", 0, 2, {}},
    {"PlaceServerWithoutLiveCamerasLeavesTheWindowOneLower", ". . . .", ". . . .", 0, 2,
     [](Screens& s, int& p, int& w) { s.main.group.PlaceServerCameras(s.tree.Server(5), p, w); },
     ". . . .", ". . . .", 0, 1, {}},
    {"PlaceServerWithoutTheRightDoesNothing", ". . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) {
         Screens::NoRight();
         s.main.group.PlaceServerCameras(s.tree.Server(3), p, w);
     },
     ". . . .", ". . . .", 0, 0, {}},
    {"PlaceGroupWithoutTheRightDoesNothing", ". . . .", ". . . .", 0, 0,
     [](Screens& s, int& p, int& w) {
         Screens::NoRight();
         s.main.group.PlaceGroupCameras(s.tree.Root(), p, w);
     },
     ". . . .", ". . . .", 0, 0, {}},

    // SwapWindowCameras
    {"SwapExchangesTwoCells", "A B . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) {
         // Swapping starts from the cameras the cells show, so the cells are made to match the
         // page first.
         s.ShowInCells(s.main, {"A", "B"});
         s.main.group.SwapWindowCameras(0, 1);
     },
     "B A . .", ". . . .", 0, 0, {"main show A@1", "main show B@0", "main rebuild"}},
    {"SwapWithAnEmptyCellEmptiesTheOther", "A . . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) {
         s.ShowInCells(s.main, {"A"});
         s.main.group.SwapWindowCameras(0, 2);
     },
     ". . A .", ". . . .", 0, 0, {"main show A@2", "main release 0", "main rebuild"}},
    {"SwapRefusesACellShowingACameraOffThePage", "A B . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) {
         // Cell 0 shows C while the page holds A in window 0. Swapping would put a camera into the
         // page that is not on it, so the call changes neither pages nor screen.
         s.ShowInCells(s.main, {"C", "B"});
         s.main.group.SwapWindowCameras(0, 1);
     },
     "A B . .", ". . . .", 0, 0, {}},
    {"SwapOnAnAssistantGroupActsOnThatScreen", "A B . .", "C D . .", 0, 0,
     [](Screens& s, int&, int&) {
         s.ShowInCells(s.assist, {"C", "D"});
         s.assist.group.SwapWindowCameras(0, 1);
     },
     "A B . .", "D C . .", 0, 0, {"assist show C@1", "assist show D@0", "assist rebuild"}},

    // RemoveCameraAt
    {"RemoveKeepsAPageThatStillHoldsCameras", "A B . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) { s.main.group.RemoveCameraAt(0, 0); },
     ". B . .", ". . . .", 0, 0, {"main hide A", "main rebuild"}},
    {"RemoveOfTheLastCameraOfTheOnlyPageKeepsThePage", "A . . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) { s.main.group.RemoveCameraAt(0, 0); },
     ". . . .", ". . . .", 0, 0, {"main hide A", "main rebuild"}},
    {"RemoveDropsAnEmptiedPageAndShowsThePreviousOne", "A . . .|B . . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) { s.main.group.RemoveCameraAt(1, 0); },
     "A . . .", ". . . .", 0, 0, {"main hide B", "main rebuild", "main page 0 cell -1 force"}},
    {"RemoveDropsAnEmptiedFirstPageAndShowsPageZero", "A . . .|B . . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) { s.main.group.RemoveCameraAt(0, 0); },
     "B . . .", ". . . .", 0, 0, {"main hide A", "main rebuild", "main page 0 cell -1 force"}},
    {"RemoveOfAnEmptyWindowOnlyRebuilds", ". B . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) { s.main.group.RemoveCameraAt(0, 0); },
     ". B . .", ". . . .", 0, 0, {"main rebuild"}},
    {"RemoveOnAnAssistantGroupActsOnThatScreen", "A . . .", "C . . .|D . . .", 0, 0,
     [](Screens& s, int&, int&) { s.assist.group.RemoveCameraAt(1, 0); },
     "A . . .", "C . . .", 0, 0, {"assist hide D", "assist rebuild", "assist page 0 cell -1 force"}},
    {"RemoveWithoutTheRightDoesNothing", "A . . .", ". . . .", 0, 0,
     [](Screens& s, int&, int&) {
         Screens::NoRight();
         s.main.group.RemoveCameraAt(0, 0);
     },
     "A . . .", ". . . .", 0, 0, {}},
};

// Each case gets a new Screens, so log, cells and rights from one case do not reach the next.
class PagePlacing : public ::testing::TestWithParam<PlacingCase> {
protected:
    Screens m_screens;
};

TEST_P(PagePlacing, UpdatesThePagesAndDrivesTheScreens)
{
    const PlacingCase& c = GetParam();
    // Filling the pages must not reach the screens, since cases that refuse expect an empty log
    // afterwards.
    SetPages(m_screens.main.group, m_screens.tree, c.mainBefore, kCells);
    SetPages(m_screens.assist.group, m_screens.tree, c.assistBefore, kCells);
    int page = c.page;
    int window = c.window;

    c.act(m_screens, page, window);

    EXPECT_EQ(PagesOf(m_screens.main.group, kCells), c.mainAfter);
    EXPECT_EQ(PagesOf(m_screens.assist.group, kCells), c.assistAfter);
    EXPECT_EQ(page, c.pageAfter);
    EXPECT_EQ(window, c.windowAfter);
    EXPECT_EQ(m_screens.log, c.log);
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rules, PagePlacing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlacingCase>& info) { return std::string(info.param.name); });

class PagePlacingGroup : public ::testing::Test {
protected:
    Screens m_screens;
};

// The window goes up by one after each server. S3 ends at 1, so S1 starts at 2 and fills up to
// window 3 of page 1; U then has to open page 2 at window 0.
TEST_F(PagePlacingGroup, PlacesSubGroupsFirstAndEachServerFromTheWindowAfterThePrevious)
{
    SetPages(m_screens.main.group, m_screens.tree, ". . . .", kCells);
    int page = 0;
    int window = 0;

    m_screens.main.group.PlaceGroupCameras(m_screens.tree.Root(), page, window);

    // Sub/S3, then S1 (Z has no live object), S2; S4 has no camera and keeps
    // the window, S5's camera has no live object and lowers it by one.
    EXPECT_EQ(PagesOf(m_screens.main.group, kCells), "P Q A B|C D E F|U . . .");
    EXPECT_EQ(page, 2);
    // S2 ends at 0 and the step makes 1; S4 keeps 1 and the step makes 2; S5 lowers it to 1 and
    // the step makes 2 again.
    EXPECT_EQ(window, 2);
}

TEST_F(PagePlacingGroup, PlaceCameraGivesTheWindowOfTheCamera)
{
    SetPages(m_screens.main.group, m_screens.tree, "A . . .|. . B .", kCells);
    int page = 0;
    int window = 0;
    // B is already on page 1, so its window there is returned while page and window stay at 0. The
    // next call therefore starts at window 0 again, finds A there and puts C into window 1.
    EXPECT_EQ(m_screens.main.group.PlaceCamera(m_screens.Cam("B"), page, window, false), 2);
    EXPECT_EQ(m_screens.main.group.PlaceCamera(m_screens.Cam("C"), page, window, false), 1);
    Screens::NoRight();
    EXPECT_EQ(m_screens.main.group.PlaceCamera(m_screens.Cam("D"), page, window, false), -1);
}

TEST_F(PagePlacingGroup, FindCameraLooksAtAllWindowsAndFindFreeWindowOnlyAtTheCells)
{
    CVexoPageGroup& group = m_screens.main.group;
    SetPages(group, m_screens.tree, "A B C D|E . . .", kCells);
    group.m_listPages[1]->SetCamera(40, m_screens.Cam("F"));

    CVexoPage* page = nullptr;
    EXPECT_EQ(group.FindCamera(m_screens.Cam("F"), &page), 40);
    EXPECT_EQ(page, group.m_listPages[1].get());
    // P is in the tree but on no page. The pointer from the search before is cleared, not left
    // standing.
    EXPECT_EQ(group.FindCamera(m_screens.Cam("P"), &page), -1);
    EXPECT_EQ(page, nullptr);

    int pageIndex = 0;
    int window = 2;
    // Page 0 is full. The later page is searched from its first window, not from 2: window 0 holds
    // E, so 1 is found. The return value 0 only means success; the place comes back in the
    // references.
    EXPECT_EQ(group.FindFreeWindow(pageIndex, window, &page), 0);
    EXPECT_EQ(pageIndex, 1);
    EXPECT_EQ(window, 1);
    // SetCamera takes the same camera more than once, which is enough to fill the cells of page 1.
    // The windows from 4 on stay empty except for 40.
    group.m_listPages[1]->SetCamera(1, m_screens.Cam("P"));
    group.m_listPages[1]->SetCamera(2, m_screens.Cam("P"));
    group.m_listPages[1]->SetCamera(3, m_screens.Cam("P"));
    pageIndex = 0;
    window = 0;
    // Free windows past the cells do not count, and a failed search leaves the page index alone.
    EXPECT_EQ(group.FindFreeWindow(pageIndex, window, &page), -1);
    EXPECT_EQ(pageIndex, 0);
}

} // namespace
