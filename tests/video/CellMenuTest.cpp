/*
 * Checks the context menu of a camera cell in two stages: which commands a given state and rights
 * mask offer, and how the loaded menu is translated and enabled. The first test feeds hand-built
 * states to Offered and compares command sets. The second loads real menus, walks them recursively
 * by command number, and switches the process-wide language file, which it resets before ending.
 */
#include "video/CellMenu.h"

#include "common/Lang.h"
#include "controls/LangNumbers.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using C = CCellMenu;

// Right n becomes bit n, so Rights({8, 9}) is 0x300. Numbers must stay within 0 to 31 for the
// shift to be defined.
unsigned Rights(std::initializer_list<int> rights) {
    unsigned bits = 0;
    for (int right : rights)
        bits |= 1u << right;
    return bits;
}

const unsigned kAllRights = Rights({8, 9, 10, 11, 12});

// The base state for most cases: a channel with link state 1, the linked one. Cases then change it
// to 2 for connecting or 3 for closed; fields not set here keep the defaults of State.
CCellMenu::State LinkedChannel(unsigned rights) {
    CCellMenu::State state;
    state.channel = true;
    state.linkState = 1;
    state.rights = rights;
    return state;
}

// Sorting both sides makes the comparison ignore menu order, while a missing, extra or repeated
// command still fails.
std::vector<int> Sorted(std::vector<int> commands) {
    std::sort(commands.begin(), commands.end());
    return commands;
}

struct OfferCase {
    const char* name;
    CCellMenu::State state;
    std::vector<int> offered;
};

// Edits a copy, so one base state can serve many cases. The change is a plain function pointer,
// which only lambdas without captures convert to.
CCellMenu::State With(CCellMenu::State state, void (*change)(CCellMenu::State&)) {
    change(state);
    return state;
}

// The command texts of a menu, by command number, sub-menus included.
void CollectTexts(const QMenu& menu, std::map<int, QString>& texts) {
    // An item that opens a sub-menu is descended into and not recorded itself. Entries are added
    // to the caller's map, and a repeated command number overwrites the earlier text.
    for (const QAction* item : menu.actions()) {
        if (item->menu())
            CollectTexts(*item->menu(), texts);
        else
            texts[LangNumbers::CommandNumber(item)] = item->text();
    }
}

} // namespace

// The items a cell offers follow its camera's state and the user's rights.
TEST(CellMenuTest, OfferedItemsFollowStateAndRights) {
    // Rights and state act together: a linked channel without rights still offers disconnect,
    // preview and arming, while rights 8 and 9 add recording and snapshot commands. A locked
    // screen offers nothing even with every right.
    const OfferCase cases[] = {
        {"no camera", With({}, [](auto& s) { s.rights = kAllRights; }), {}},
        {"screen locked", With(LinkedChannel(kAllRights), [](auto& s) { s.locked = true; }), {}},
        {"closed channel", With(LinkedChannel(kAllRights), [](auto& s) { s.linkState = 3; }),
         {C::kRemoveCell, C::kConnect, C::kCameraSetup}},
        {"closed channel in the patrol view, no rights",
         With(LinkedChannel(0), [](auto& s) { s.linkState = 3, s.loopView = true; }), {C::kConnect}},
        {"connecting channel", With(LinkedChannel(Rights({12})), [](auto& s) { s.linkState = 2; }),
         {C::kRemoveCell, C::kDisconnect}},
        {"linked, preview on, armed, server recording",
         With(LinkedChannel(kAllRights), [](auto& s) { s.previewOn = s.armed = s.serverRecording = true; }),
         {C::kRemoveCell, C::kDisconnect, C::kStopPreview, C::kFlip, C::kDisarm, C::kStartLocalRecord,
          C::kStopServerRecord, C::kLocalSnapshot, C::kServerJpeg, C::kStartJpegCapture, C::kCameraSetup}},
        {"linked, preview off, disarmed, recording, JPEG capture open",
         With(LinkedChannel(Rights({8, 9})), [](auto& s) { s.recording = s.jpegCaptureOpen = true; }),
         {C::kDisconnect, C::kStartPreview, C::kArm, C::kStopLocalRecord, C::kLocalSnapshot, C::kServerJpeg,
          C::kJpegToLocal, C::kStopJpegCapture}},
        {"linked without rights", LinkedChannel(0), {C::kDisconnect, C::kStartPreview, C::kArm}},
        {"playing URL camera",
         With({}, [](auto& s) { s.stream = s.playing = true, s.rights = kAllRights; }),
         {C::kRemoveCell, C::kDisconnect, C::kStartPreview, C::kStopPreview, C::kStartLocalRecord, C::kLocalSnapshot,
          C::kCameraSetup}},
        {"stopped URL camera", With({}, [](auto& s) { s.stream = true; }), {C::kConnect}},
    };
    for (const OfferCase& c : cases)
        EXPECT_EQ(Sorted(CCellMenu::Offered(c.state)), Sorted(c.offered)) << c.name;
}

// Menu 136 carries every command in its single popup, all grayed, in the
// current language; enabling touches the items of the popup's sub-menus too.
TEST(CellMenuTest, LoadsGrayedInTheCurrentLanguage) {
    // Clears any language file first, because the texts expected below are the built-in ones.
    SetLangFile(QString());
    const std::unique_ptr<QMenu> menu = CCellMenu::Load();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    QMenu& popup = *menu->actions().first()->menu();
    std::map<int, QString> texts;
    CollectTexts(popup, texts);
    EXPECT_EQ(texts.size(), 18u);
    EXPECT_EQ(texts[C::kRemoveCell], QStringLiteral("删除预览窗口       "));
    EXPECT_EQ(texts[C::kStopServerRecord], QStringLiteral("停止"));
    CCellMenu::Enable(popup, {C::kConnect, C::kStopServerRecord});
    std::vector<int> enabled;
    // findChildren searches recursively, so actions owned by sub-menus are covered as well. Items
    // that open a sub-menu are skipped, since they are not commands.
    for (const QAction* item : popup.findChildren<QAction*>()) {
        if (!item->menu() && item->isEnabled())
            enabled.push_back(LangNumbers::CommandNumber(item));
    }
    EXPECT_EQ(Sorted(enabled), Sorted({C::kConnect, C::kStopServerRecord}));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("English.ini"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[STRINGTABLE]\r\n10213632787=Connect camera\r\n");
    // Closing flushes the text to disk before the language file is read.
    out.close();
    SetLangFile(file);
    texts.clear();
    // The temporary menu lives until the end of this full expression, long enough for the walk;
    // the map keeps its own copies of the texts.
    CollectTexts(*CCellMenu::Load()->actions().first()->menu(), texts);
    // Reset before the checks, so later tests do not inherit a language file from a folder that is
    // deleted when this test ends.
    SetLangFile(QString());
    EXPECT_EQ(texts[C::kConnect], QStringLiteral("Connect camera"));
    EXPECT_EQ(texts[C::kDisconnect], QString()) << "a key missing from the file empties the item";
}
