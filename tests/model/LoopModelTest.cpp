/*
 * Checks how a group of camera pages is written to a loop-view file, read back, bound to cameras
 * and edited. LoopFile builds the bytes without using the group's Save, so a test can compare a
 * saved file byte for byte or hand Load a prepared one, intact or damaged. The LoopModel fixture
 * supplies a temporary folder and a small device tree, and EntriesOf turns the bound pages into a
 * short string. Binding goes from stored server id and channel to a camera pointer through the
 * process-wide tree, which must be in place before Load.
 */
#include "PageModelFakes.h"
#include "TreeFixtures.h"

#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/VexoLoopGroup.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using TreeFixtures::TreeFileBuilder;

namespace {

// count is kept apart from entries, so a record can claim more than it holds, as the page with 20
// over 16 pairs does.
struct StoredLoopPage {
    int32_t layout = 16;
    int32_t dwell = 30;
    int32_t count = 0;
    std::vector<std::pair<int32_t, int32_t>> entries; // the 16 stored pairs, the rest 0
};

// The file as the format describes it, written field by field.
QByteArray LoopFile(const std::vector<StoredLoopPage>& pages)
{
    TreeFileBuilder file;
    file.Int(int32_t(0xCABBDDEE)).Int(1).Word(uint16_t(pages.size()));
    bool first = true;
    for (const StoredLoopPage& page : pages) {
        // The first record spells out its class, 6 bytes of words and a 13-byte name. Later
        // records refer back to it with one word.
        if (first)
            file.Word(0xFFFF).Word(0).Word(13).Raw("CVexoLoopPage");
        else
            file.Word(0x8001);
        first = false;
        file.Int(page.layout).Int(page.dwell).Int(page.count);
        // Sixteen pairs are written whatever count says, so the fields of a record take 3 * 4 + 16
        // * 8 = 140 bytes.
        for (size_t entry = 0; entry < 16; ++entry) {
            const auto [id, channel] = entry < page.entries.size() ? page.entries[entry] : std::pair(0, 0);
            file.Int(id).Int(channel);
        }
    }
    return file.Bytes();
}

// The entries of each page by camera name, pages separated by '|'.
std::string EntriesOf(const CVexoLoopGroup& group)
{
    std::string text;
    for (const auto& page : group.m_listPages) {
        // The separator depends on the text so far: an empty page after "A" shows as a trailing
        // '|', but an empty first page leaves no trace.
        if (!text.empty())
            text += '|';
        for (int entry = 0; entry < page->m_nCount; ++entry)
            text += page->m_pCameras[entry] ? page->m_pCameras[entry]->m_strName.toStdString() : std::string("?");
    }
    return text;
}

// Server 7 has A, B and C on channels 0 to 2 and Z on channel 5 without a live object; camera U of
// server 8 has a stream but no channel. A is therefore stored as the pair 7, 0 and U as 8, 0.
class LoopModel : public ::testing::Test {
protected:
    LoopModel()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        CTermServer* video = m_tree.AddServer(m_tree.Root(), 7);
        m_tree.AddCamera(video, 0, QStringLiteral("A"));
        m_tree.AddCamera(video, 1, QStringLiteral("B"));
        m_tree.AddCamera(video, 2, QStringLiteral("C"));
        m_tree.AddCamera(video, 5, QStringLiteral("Z"), ScreenModelTree::Live::None);
        m_tree.AddCamera(m_tree.AddServer(m_tree.Root(), 8, CTermServer::kUrlStream), 0, QStringLiteral("U"),
                         ScreenModelTree::Live::Stream);
    }
    CTermCamera* Cam(const char* name) const { return m_tree.Camera(QString::fromLatin1(name)); }

    TempProgramFolder m_folder;
    ScreenModelTree m_tree;
};

// U is written though it has no channel, and the second page though it is empty; entries like U
// are dropped on loading, not on saving.
TEST_F(LoopModel, SaveWritesMagicVersionAndSixteenEntriesPerPage)
{
    CVexoLoopGroup group;
    CVexoLoopPage* first = group.AddPage(9, 10);
    first->AddCamera(Cam("A"));
    first->AddCamera(Cam("U"));
    group.AddPage(16, 30);

    ASSERT_TRUE(group.Save());

    const QByteArray expected = LoopFile({{9, 10, 2, {{7, 0}, {8, 0}}}, {16, 30, 0, {}}});
    EXPECT_EQ(expected.size(), 8 + 2 + (6 + 13 + 140) + (2 + 140));
    EXPECT_EQ(m_folder.Read("loopview.cfg"), expected);
}

TEST_F(LoopModel, LoadKeepsEntriesWithAChannelInOrderAndDropsEmptiedPages)
{
    // Server 9 is gone, U has only a stream, Z no live object; the last
    // page says 20 entries but only 16 are stored.
    m_folder.Write("loopview.cfg",
                   LoopFile({{4, 15, 5, {{7, 0}, {9, 0}, {8, 0}, {7, 5}, {7, 1}}},
                             {9, 20, 1, {{8, 0}}},
                             {16, 5, 20, std::vector<std::pair<int32_t, int32_t>>(16, {7, 2})}}));
    CVexoLoopGroup group;

    ASSERT_TRUE(group.Load());

    // Of the five entries 7, 0 and 7, 1 survive and close up, so B lands at index 1. The second
    // page held just U and goes, which makes the third page number 1, its count of 20 cut to 16.
    EXPECT_EQ(EntriesOf(group), "AB|CCCCCCCCCCCCCCCC");
    EXPECT_EQ(group.m_listPages[0]->m_nLayout, 4);
    EXPECT_EQ(group.m_listPages[0]->m_nDwell, 15);
    EXPECT_EQ(group.m_listPages[0]->m_nServerIds[1], 7);
    EXPECT_EQ(group.m_listPages[0]->m_nChannels[1], 1);
    EXPECT_EQ(group.m_listPages[1]->m_nDwell, 5);
}

// The patrol view uses a page's layout as its cell count and its dwell as
// its timer.
TEST_F(LoopModel, ALayoutOrDwellOutOfRangeIsBroughtIntoRange)
{
    struct Case {
        int32_t layout, dwell;
        int32_t expectedLayout, expectedDwell;
    };
    // Dwell is clamped to 5 to 3600. A layout that is not offered moves up to the next one, 7 to 8
    // and 37 to 49, while -5 becomes 1 and 100 becomes 64.
    const Case cases[] = {
        {-5, 0, 1, 5},       {7, -30, 8, 5},    {36, 4, 36, 5},      {37, 5, 49, 5},
        {100, 3601, 64, 3600}, {64, 3600, 64, 3600}, {9, 0x7FFFFFFF, 9, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.dwell);
        m_folder.Write("loopview.cfg", LoopFile({{c.layout, c.dwell, 1, {{7, 0}}}}));
        CVexoLoopGroup group;

        ASSERT_TRUE(group.Load());

        ASSERT_EQ(group.m_listPages.size(), 1u);
        EXPECT_EQ(group.m_listPages[0]->m_nLayout, c.expectedLayout);
        EXPECT_EQ(group.m_listPages[0]->m_nDwell, c.expectedDwell);
    }
}

TEST_F(LoopModel, APageRefusesTheSeventeenthCameraAndTellsTheOperator)
{
    CVexoLoopGroup group;
    int told = 0;
    group.m_onPageFull = [&told] { ++told; };
    // Layout 25 has more cells than a page can store entries, so it is the storage limit that
    // refuses the next camera.
    CVexoLoopPage& page = *group.AddPage(25, 30);
    for (int entry = 0; entry < CVexoLoopPage::kStoredEntries; ++entry)
        ASSERT_TRUE(group.AddCamera(page, Cam(entry % 2 ? "A" : "B")));
    EXPECT_EQ(told, 0);

    EXPECT_FALSE(group.AddCamera(page, Cam("C")));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(page.m_nCount, 16);
    // Null is refused without the callback even on a full page.
    EXPECT_FALSE(group.AddCamera(page, nullptr));
    EXPECT_EQ(told, 1);

    ASSERT_TRUE(group.Save());
    CVexoLoopGroup read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(EntriesOf(read), "BABABABABABABABA");
}

TEST_F(LoopModel, RemoveCameraAtMovesTheLaterEntriesDownAndHasCameraLooksOnlyAtTheCount)
{
    CVexoLoopPage page;
    for (const char* name : {"A", "B", "C"})
        page.AddCamera(Cam(name));

    // With three entries the valid indexes are 0 to 2; 3 is refused although the arrays have that
    // slot.
    EXPECT_FALSE(page.RemoveCameraAt(-1));
    EXPECT_FALSE(page.RemoveCameraAt(3));
    EXPECT_TRUE(page.HasCamera(7, 2));

    // Nothing follows index 2, so no entry moves over the removed one. HasCamera has to stop at
    // the count, whatever slot 2 still holds.
    EXPECT_TRUE(page.RemoveCameraAt(2));
    EXPECT_EQ(page.m_nCount, 2);
    EXPECT_FALSE(page.HasCamera(7, 2));

    EXPECT_TRUE(page.RemoveCameraAt(0));
    ASSERT_EQ(page.m_nCount, 1);
    // Pointer, server id and channel sit in parallel arrays and must shift together, or B would be
    // saved under another camera's pair.
    EXPECT_EQ(page.m_pCameras[0], Cam("B"));
    EXPECT_EQ(page.m_nServerIds[0], 7);
    EXPECT_EQ(page.m_nChannels[0], 1);
    EXPECT_FALSE(page.HasCamera(7, 0));
    EXPECT_TRUE(page.HasCamera(7, 1));
}

TEST_F(LoopModel, ResolveDropsTheEntriesOfARemovedServerAndTheirPages)
{
    CVexoLoopGroup group;
    group.AddPage(4, 30)->AddCamera(Cam("A"));
    CVexoLoopPage* mixed = group.AddPage(4, 30);
    mixed->AddCamera(Cam("B"));
    mixed->AddCamera(Cam("U"));
    group.AddPage(4, 30);

    m_tree.RemoveServer(8);
    // The pages may still point at cameras of the deleted server, so they are resolved before
    // their names are read. The page that was empty from the start goes too, or a '|' would trail.
    group.ResolveCameras();
    EXPECT_EQ(EntriesOf(group), "A|B");

    m_tree.RemoveServer(7);
    group.ResolveCameras();
    EXPECT_TRUE(group.m_listPages.empty());
}

// Rule: a camera the group could not bind yet (no device tree, or no live
// object so far) keeps the stored file as it is; a camera that is gone,
// disabled or without a channel (a URL stream) is dropped for good.
TEST_F(LoopModel, PagesDroppingCamerasNotYetBoundAreNotSaved)
{
    // D has no live object either, but being disabled makes it dropped for good, unlike Z, which
    // is stored as 7, 5.
    m_tree.AddCamera(m_tree.Server(7), 3, QStringLiteral("D"), ScreenModelTree::Live::None)->m_bDisabled = 1;
    struct Case {
        const char* rule;
        std::pair<int32_t, int32_t> second;
        bool withTree;
        bool kept;
    };
    const Case cases[] = {
        {"camera without live object yet", {7, 5}, true, true},
        {"no device tree yet", {7, 1}, false, true},
        {"server gone", {9, 0}, true, false},
        {"camera disabled", {7, 3}, true, false},
        {"URL stream without channel", {8, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const QByteArray stored = LoopFile({{4, 15, 2, {{7, 0}, c.second}}});
        m_folder.Write("loopview.cfg", stored);
        CRecGroup* const tree = g_pRecGroup;
        if (!c.withTree)
            g_pRecGroup = nullptr;
        CVexoLoopGroup group;
        group.Load();
        // The tree is back before Save, so a refusal rests on what Load could not bind. The next
        // case needs the tree as well.
        g_pRecGroup = tree;

        EXPECT_EQ(group.Save(), !c.kept);
        EXPECT_EQ(m_folder.Read("loopview.cfg"), c.kept ? stored : LoopFile({{4, 15, 1, {{7, 0}}}}));
    }
}

TEST_F(LoopModel, PagesAreRemovedOneByOneEmptyOnesOrAll)
{
    CVexoLoopGroup group;
    CVexoLoopPage* first = group.AddPage(4, 30);
    first->AddCamera(Cam("A"));
    CVexoLoopPage* empty = group.AddPage(9, 30);
    group.AddPage(16, 30)->AddCamera(Cam("B"));
    CVexoLoopPage stranger;

    group.RemovePage(&stranger);
    EXPECT_EQ(group.m_listPages.size(), 3u);
    group.RemoveEmptyPages();
    EXPECT_EQ(EntriesOf(group), "A|B");
    // The removed page is compared by address alone, since its pointer must no longer be
    // dereferenced.
    EXPECT_EQ(std::ranges::count(group.m_listPages, empty, &std::unique_ptr<CVexoLoopPage>::get), 0);
    group.RemovePage(first);
    EXPECT_EQ(EntriesOf(group), "B");
    group.RemoveAll();
    EXPECT_TRUE(group.m_listPages.empty());
}

TEST_F(LoopModel, AMissingOrDamagedFileLeavesTheGroupEmpty)
{
    const QByteArray good = LoopFile({{4, 30, 1, {{7, 0}}}});
    QByteArray negativeCount = good;
    // Offset 37 is the entry count: 8 bytes of header, 2 of page count, 19 of class tag and name,
    // 8 of layout and dwell. It becomes -1.
    negativeCount.replace(8 + 2 + 6 + 13 + 8, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    QByteArray foreignMagic = good;
    foreignMagic[3] = 0;
    // The last case claims ten pages and supplies twenty zero bytes, just enough for ten two-byte
    // null tags but no page. The cut case loses the last stored channel.
    const std::pair<const char*, QByteArray> cases[] = {
        {"short", good.left(2)},
        {"foreign magic", foreignMagic},
        {"cut in a record", good.left(good.size() - 4)},
        {"negative entry count", negativeCount},
        {"page count only null tags could fill", good.left(8) + QByteArray("\x0A\x00", 2) + QByteArray(20, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        m_folder.Write("loopview.cfg", bytes);
        CVexoLoopGroup group;
        // The group starts with a page, so the check below shows that a failed Load also clears
        // what was there.
        group.AddPage(4, 30)->AddCamera(Cam("A"));

        EXPECT_FALSE(group.Load());

        EXPECT_TRUE(group.m_listPages.empty());
        EXPECT_EQ(m_folder.Read("loopview.cfg.bad"), bytes);
        QFile::remove(m_folder.File("loopview.cfg.bad"));
    }

    // A missing file fails like a damaged one, but Load must not create it.
    QFile::remove(m_folder.File("loopview.cfg"));
    CVexoLoopGroup group;
    EXPECT_FALSE(group.Load());
    EXPECT_TRUE(group.m_listPages.empty());
    EXPECT_FALSE(m_folder.Exists("loopview.cfg"));
}

TEST_F(LoopModel, EachScreenHasItsFile)
{
    const std::pair<int, const char*> files[] = {{-1, "loopview.cfg"},
                                                 {0, "loopviewassist1.cfg"},
                                                 {1, "loopviewassist2.cfg"},
                                                 {2, "loopviewassist3.cfg"},
                                                 {7, "loopviewassist1.cfg"}};
    for (const auto& [index, name] : files) {
        SCOPED_TRACE(name);
        // Index 7 falls back to the file of index 0, so the earlier file is deleted first; a
        // leftover would otherwise satisfy the check.
        QFile::remove(m_folder.File(name));
        CVexoLoopGroup group;
        group.m_nAssistIndex = index;
        group.AddPage(6, 12);
        ASSERT_TRUE(group.Save());
        EXPECT_EQ(m_folder.Read(name), LoopFile({{6, 12, 0, {}}}));
    }
}

} // namespace
