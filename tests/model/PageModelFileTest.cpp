/*
 * Checks how a page group is stored and read back, and which layout a page gets when nothing
 * usable is stored. PageFile builds the expected bytes by hand, so the stored format is pinned
 * independently of Save and Load. The fixture supplies a temporary folder and a device tree; tests
 * write or read files there and mostly compare pages as text through PagesOf. Loading resolves
 * stored server id and channel pairs against the global tree, so the tree has to exist before Load
 * if cameras are to bind.
 */
#include "PageModelFakes.h"
#include "TreeFixtures.h"

#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/SysParam.h"
#include "model/VexoPageGroup.h"
#include "model/VexoPageLayout.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using TreeFixtures::TreeFileBuilder;

namespace {

constexpr uint32_t kPageMagic = 0xCABBDDEE;

// One stored page: the (server id, channel) of some windows, the rest empty.
struct StoredPage {
    // Window index first, then server id and channel: {3, {8, 0}} puts channel 0 of server 8 in
    // window 3. The index must lie in 0 to 63, because PageFile uses it directly on a 64-entry
    // array.
    std::vector<std::pair<int, std::pair<int32_t, int32_t>>> windows;
    int32_t layout = 16;
    int32_t active = 0;
};

// The file as the format describes it, written field by field.
QByteArray PageFile(const std::vector<StoredPage>& pages)
{
    TreeFileBuilder file;
    file.Int(int32_t(kPageMagic)).Int(1).Word(uint16_t(pages.size()));
    bool first = true;
    for (const StoredPage& page : pages) {
        // This is MFC archive tagging: the first object of a class carries 0xFFFF, a schema word,
        // the name length 9 and the name; later ones carry 0x8000 combined with the class index,
        // here 1.
        if (first)
            file.Word(0xFFFF).Word(0).Word(9).Raw("CVexoPage");
        else
            file.Word(0x8001);
        first = false;
        std::pair<int32_t, int32_t> stored[64];
        // An empty window is stored as id -1 and channel 0, not left out, so a record has the same
        // size however many cameras it holds.
        std::fill(std::begin(stored), std::end(stored), std::pair<int32_t, int32_t>(-1, 0));
        for (const auto& [window, value] : page.windows)
            stored[window] = value;
        for (const auto& [id, channel] : stored)
            file.Int(id).Int(channel);
        file.Int(page.layout).Int(page.active);
    }
    return file.Bytes();
}

// Gives each test the same tree: server 7 has A and B on channels 0 and 1 and Z without a live
// object on channel 2; server 8 is a URL device with the stream camera U.
class PageModelFile : public ::testing::Test {
protected:
    PageModelFile()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        CTermServer* video = m_tree.AddServer(m_tree.Root(), 7);
        m_tree.AddCamera(video, 0, QStringLiteral("A"));
        m_tree.AddCamera(video, 1, QStringLiteral("B"));
        m_tree.AddCamera(video, 2, QStringLiteral("Z"), ScreenModelTree::Live::None);
        m_tree.AddCamera(m_tree.AddServer(m_tree.Root(), 8, CTermServer::kUrlStream), 0, QStringLiteral("U"),
                         ScreenModelTree::Live::Stream);
    }
    // The global may point at m_param, which dies with this fixture.
    ~PageModelFile() override { g_pSysParam = nullptr; }

    // System parameters with the given large-layout flags installed.
    void UseSysParam(bool l25, bool l36, bool l49, bool l64, int autoSaveLink = 1)
    {
        m_param.LAYOUT25 = l25;
        m_param.LAYOUT36 = l36;
        m_param.LAYOUT49 = l49;
        m_param.LAYOUT64 = l64;
        m_param.AUTOSAVELINK = autoSaveLink;
        g_pSysParam = &m_param;
    }
    static std::string DefaultText()
    {
        std::string text = ".";
        for (int window = 1; window < 64; ++window)
            text += " .";
        return text;
    }

    TempProgramFolder m_folder;
    CSysParam m_param;
    ScreenModelTree m_tree;
    ScreenLog m_log;
};

TEST_F(PageModelFile, SaveWritesMagicVersionAndOnePageRecordPerPage)
{
    CVexoPageGroup group;
    CVexoPage* first = group.AddPage(4);
    first->SetCamera(0, m_tree.Camera("A"));
    first->SetCamera(3, m_tree.Camera("U"));
    first->m_nActiveCell = 2;
    group.AddPage(16);

    ASSERT_TRUE(group.Save());

    const QByteArray expected = PageFile({{{{0, {7, 0}}, {3, {8, 0}}}, 4, 2}, {{}, 16, 0}});
    // 10 bytes of header, 535 for the first page with its class name and 522 for the second, which
    // only refers back to the class. The 520 in both is 64 pairs of 8 bytes plus layout and active
    // cell.
    EXPECT_EQ(expected.size(), 8 + 2 + (6 + 9 + 520) + (2 + 520));
    EXPECT_EQ(m_folder.Read("pageview_new.cfg"), expected);
}

TEST_F(PageModelFile, LoadBindsTheCamerasAndDropsWhatNoLongerResolves)
{
    // Server 9 does not exist, server 7 has no channel 5, Z has no live
    // object; window 10 lies beyond the four cells and is left as stored.
    m_folder.Write("pageview_new.cfg", PageFile({{{{0, {7, 0}}, {1, {9, 0}}, {2, {7, 5}}, {3, {8, 0}}}, 4, 3},
                                                 {{{0, {9, 1}}, {1, {7, 2}}}, 9, 0},
                                                 {{{2, {7, 1}}, {10, {9, 3}}}, 6, 1}}));
    RecordingScreen screen("main", m_log, 4);

    ASSERT_TRUE(screen.group.Load());

    // The second stored page lost both of its cameras and is gone, so index 1 below is the third
    // stored page.
    EXPECT_EQ(PagesOf(screen.group, 4), "A . . U|. . B .");
    const CVexoPage& first = *screen.group.m_listPages[0];
    EXPECT_EQ(first.m_nServerIds[1], -1);
    EXPECT_EQ(first.m_nChannels[2], 0);
    EXPECT_EQ(first.m_nLayout, 4);
    EXPECT_EQ(first.m_nActiveCell, 3);
    const CVexoPage& second = *screen.group.m_listPages[1];
    EXPECT_EQ(second.m_nLayout, 6);
    EXPECT_EQ(second.m_nServerIds[10], 9);
    EXPECT_EQ(second.m_nChannels[10], 3);
    EXPECT_TRUE(m_log.empty());
}

// The video areas use a page's layout and active cell as bounds and index.
TEST_F(PageModelFile, ALayoutOrActiveCellOutOfRangeIsBroughtIntoRange)
{
    struct Case {
        int32_t layout, active;
        int32_t expectedLayout, expectedActive;
    };
    // A layout between two supported ones goes up to the next, 5 to 6 and 10 to 16, and the ends
    // are held at 1 and 64. The active cell is limited to 0 to 63 on its own, not by the layout:
    // with layout 6 the stored cell 7 stays 7.
    const Case cases[] = {
        {-5, 100000, 1, 63}, {0, -1, 1, 0},      {5, 7, 6, 7},         {10, 63, 16, 63},
        {25, 64, 25, 63},    {65, 0, 64, 0},     {0x7FFFFFFF, 3, 64, 3}, {int32_t(0x80000000), int32_t(0x80000000), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.active);
        // Window 0 holds a camera that resolves, since a page with none would be dropped and the
        // default page would be checked instead.
        m_folder.Write("pageview_new.cfg", PageFile({{{{0, {7, 0}}}, c.layout, c.active}}));
        CVexoPageGroup group;

        ASSERT_TRUE(group.Load());

        ASSERT_EQ(group.m_listPages.size(), 1u);
        EXPECT_EQ(group.m_listPages[0]->m_nLayout, c.expectedLayout);
        EXPECT_EQ(group.m_listPages[0]->m_nActiveCell, c.expectedActive);
    }
}

TEST_F(PageModelFile, AFileWhosePagesAllDropGivesOneDefaultPage)
{
    m_folder.Write("pageview_new.cfg", PageFile({{{{0, {9, 0}}}, 4, 0}, {{{5, {7, 2}}}, 4, 0}}));
    CVexoPageGroup group;

    // The file itself is well formed, so Load reports success although server 9 is unknown and Z
    // has no live object.
    EXPECT_TRUE(group.Load());

    ASSERT_EQ(group.m_listPages.size(), 1u);
    EXPECT_EQ(PagesOf(group, 64), DefaultText());
    EXPECT_EQ(group.m_listPages[0]->m_nLayout, 16);
}

TEST_F(PageModelFile, SavedPagesReadBackTheSame)
{
    CVexoPageGroup saved;
    saved.AddPage(9)->SetCamera(8, m_tree.Camera("B"));
    saved.AddPage(1)->SetCamera(0, m_tree.Camera("U"));
    ASSERT_TRUE(saved.Save());

    CVexoPageGroup read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(PagesOf(read, 64), PagesOf(saved, 64));
    EXPECT_EQ(read.m_listPages[0]->m_nLayout, 9);
    EXPECT_EQ(read.m_listPages[1]->m_nLayout, 1);
}

// Rule: a camera the group could not bind yet (no device tree, or no live
// object so far) keeps the stored file as it is; a camera that is gone or
// disabled is dropped for good and the file rewritten without it.
TEST_F(PageModelFile, PagesDroppingCamerasNotYetBoundAreNotSaved)
{
    // D also lacks a live object, so the last case shows that being disabled decides: the camera
    // counts as gone, not as waiting.
    m_tree.AddCamera(m_tree.Server(7), 3, QStringLiteral("D"), ScreenModelTree::Live::None)->m_bDisabled = 1;
    struct Case {
        const char* rule;
        std::pair<int32_t, int32_t> second;
        bool withTree;
        bool kept;
    };
    const Case cases[] = {
        {"camera without live object yet", {7, 2}, true, true},
        {"no device tree yet", {7, 1}, false, true},
        {"server gone", {9, 0}, true, false},
        {"camera disabled", {7, 3}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const QByteArray stored = PageFile({{{{0, {7, 0}}, {1, c.second}}, 4, 1}});
        m_folder.Write("pageview_new.cfg", stored);
        // Only Load runs without the tree. It is put back before Save, so a refusal comes from
        // what Load remembered and not from the tree being absent at that moment.
        CRecGroup* const tree = g_pRecGroup;
        if (!c.withTree)
            g_pRecGroup = nullptr;
        CVexoPageGroup group;
        group.Load();
        g_pRecGroup = tree;

        EXPECT_EQ(group.Save(), !c.kept);
        EXPECT_EQ(m_folder.Read("pageview_new.cfg"),
                  c.kept ? stored : PageFile({{{{0, {7, 0}}}, 4, 1}}));
        // Once the tree is there, the file read again binds and saves.
        if (!c.withTree) {
            EXPECT_TRUE(group.Load());
            EXPECT_TRUE(group.Save());
        }
    }
}

struct DamagedCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(PageModelFile, AMissingOrDamagedFileGivesOneDefaultPageAndKeepsTheDamagedOne)
{
    const QByteArray good = PageFile({{{{0, {7, 0}}}, 4, 0}});
    QByteArray foreignClass = good;
    // Same length as the real name, so the stored length 9 still fits and only the class name is
    // wrong.
    foreignClass.replace("CVexoPage", "CVexoPagX");
    QByteArray foreignMagic = good;
    foreignMagic[0] = 0;
    QByteArray hugeCount = good.left(8);
    // 0xFFFF in the count word announces a 32-bit count, here 0x7FFFFFFF, with no record bytes
    // behind it.
    hugeCount.append("\xFF\xFF\xFF\xFF\xFF\x7F", 6);
    // In the last case the count is 10 and 20 zero bytes follow, enough for ten two-byte null
    // tags. Comparing the count with the bytes left would not catch it, yet no page comes out.
    const DamagedCase cases[] = {
        {"short", good.left(3)},
        {"foreign magic", foreignMagic},
        {"cut in a record", good.left(good.size() - 1)},
        {"unknown class", foreignClass},
        {"page count beyond the data", hugeCount},
        {"page count only null tags could fill", good.left(8) + QByteArray("\x0A\x00", 2) + QByteArray(20, '\0')},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.Write("pageview_new.cfg", c.bytes);
        QFile::remove(m_folder.File("pageview_new.cfg.bad"));
        CVexoPageGroup group;
        group.AddPage(4)->SetCamera(0, m_tree.Camera("A"));

        EXPECT_FALSE(group.Load());

        ASSERT_EQ(group.m_listPages.size(), 1u);
        EXPECT_EQ(PagesOf(group, 64), DefaultText());
        EXPECT_EQ(m_folder.Read("pageview_new.cfg.bad"), c.bytes);
    }

    // With no file there is nothing to set aside: Load still fails and leaves the default page,
    // but creates neither file.
    QFile::remove(m_folder.File("pageview_new.cfg"));
    QFile::remove(m_folder.File("pageview_new.cfg.bad"));
    CVexoPageGroup group;
    EXPECT_FALSE(group.Load());
    EXPECT_EQ(group.m_listPages.size(), 1u);
    EXPECT_FALSE(m_folder.Exists("pageview_new.cfg.bad"));
    EXPECT_FALSE(m_folder.Exists("pageview_new.cfg"));
}

TEST_F(PageModelFile, WithoutAutoSaveLinkNothingIsReadOrWritten)
{
    UseSysParam(false, false, false, false, 0);
    const QByteArray stored = PageFile({{{{0, {7, 0}}}, 4, 0}});
    m_folder.Write("pageview_new.cfg", stored);
    CVexoPageGroup group;

    EXPECT_FALSE(group.Load());
    ASSERT_EQ(group.m_listPages.size(), 1u);
    EXPECT_EQ(PagesOf(group, 64), DefaultText());

    // Changes the page so that a write would alter the file; Save reports success and still leaves
    // it alone.
    group.m_listPages[0]->SetCamera(0, m_tree.Camera("B"));
    EXPECT_TRUE(group.Save());
    EXPECT_EQ(m_folder.Read("pageview_new.cfg"), stored);
    EXPECT_FALSE(m_folder.Exists("pageview_new.cfg.bad"));
}

TEST_F(PageModelFile, EachScreenHasItsFileAndAGivenPathReplacesIt)
{
    // Index -1 selects the main file and 0 to 2 the assistant files 1 to 3; 3 lies past them and
    // falls back to the first.
    const std::pair<int, const char*> files[] = {{-1, "pageview_new.cfg"},   {0, "pageviewassist1.cfg"},
                                                 {1, "pageviewassist2.cfg"}, {2, "pageviewassist3.cfg"},
                                                 {3, "pageviewassist1.cfg"}};
    for (const auto& [index, name] : files) {
        SCOPED_TRACE(name);
        // Indexes 0 and 3 share a name, so without this the last case could pass on the file of
        // the second.
        QFile::remove(m_folder.File(name));
        CVexoPageGroup group;
        group.m_nAssistIndex = index;
        group.AddPage(4);
        ASSERT_TRUE(group.Save());
        EXPECT_EQ(m_folder.Read(name), PageFile({{{}, 4, 0}}));
    }

    CVexoPageGroup exported;
    exported.AddPage(8);
    ASSERT_TRUE(exported.Save(m_folder.File("exported-pages.cfg")));
    EXPECT_EQ(m_folder.Read("exported-pages.cfg"), PageFile({{{}, 8, 0}}));
    CVexoPageGroup imported;
    EXPECT_TRUE(imported.Load(m_folder.File("exported-pages.cfg")));
}

struct LayoutCase {
    const char* name;
    bool l25, l36, l49, l64;
    const char* ini;
    int newPage, placing, defaultPage;
};

TEST_F(PageModelFile, NewPlacedAndDefaultPagesTakeTheirLayoutRules)
{
    // The largest flag set wins, and a new page without flags has 16. Mode counts for placing only
    // when no flag is set and it names a small layout, so 9 is taken and 25 falls back to 16.
    // DefaultViewMode is treated alike for the default page, 4 taken and 7 refused, but with the
    // 64 flag that page gets 1 despite the 4 in the settings.
    const LayoutCase cases[] = {
        {"no flags, no settings", false, false, false, false, "", 16, 16, 16},
        {"settings", false, false, false, false, "[VIEWMODE]\r\nMode=9\r\nDefaultViewMode=4\r\n", 16, 9, 4},
        {"settings outside the small layouts", false, false, false, false,
         "[VIEWMODE]\r\nMode=25\r\nDefaultViewMode=7\r\n", 16, 16, 16},
        {"25", true, false, false, false, "[VIEWMODE]\r\nMode=9\r\n", 25, 25, 25},
        {"25 and 36", true, true, false, false, "", 36, 36, 36},
        {"25 and 49", true, false, true, false, "", 49, 49, 49},
        {"64", true, false, false, true, "[VIEWMODE]\r\nMode=9\r\nDefaultViewMode=4\r\n", 64, 64, 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseSysParam(c.l25, c.l36, c.l49, c.l64);
        m_folder.Write("DefaultParam.ini", c.ini);

        EXPECT_EQ(CVexoPage().m_nLayout, c.newPage);
        EXPECT_EQ(VexoPageLayout::PlacingLayout(), c.placing);
        CVexoPageGroup group;
        EXPECT_FALSE(group.Load());
        ASSERT_EQ(group.m_listPages.size(), 1u);
        EXPECT_EQ(group.m_listPages[0]->m_nLayout, c.defaultPage);
    }
}

} // namespace
