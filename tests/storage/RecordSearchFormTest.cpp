/*
 * Checks the rules behind the recording search and its result list without opening a window.
 * RecordSearchForm holds the chosen values, refuses bad ones and turns the rest into a local
 * condition or a remote request; RecordResults makes the row texts, page buttons, file names and
 * player arguments. Most tests walk a table of cases and share no state. Channels count from one
 * in the form and in the row texts, but from zero in conditions, requests and records.
 */
#include "storage/RecordSearchForm.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Local time matters because the row texts and names are expected as local clock times; built this
// way, they come out the same in any time zone.
QDateTime At(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second), Qt::LocalTime);
}

// The default range is the whole day to its last second, so a test names only what differs from
// that.
RecordSearchForm Form(int source, int channel = 0, QDateTime start = At(0, 0),
                      QDateTime end = At(23, 59, 59)) {
    RecordSearchForm form;
    form.source = source;
    form.channel = channel;
    form.start = start;
    form.end = end;
    return form;
}

} // namespace

// The trigger's masks: "all" is 255 locally (no network faults) and 0xFFFF
// remotely; a server counting by position gets 1..4 or 0.
TEST(RecordSearchForm, TriggerMasks) {
    struct Case {
        int trigger;
        uint32_t local, remote, position;
    };
    // Triggers 1 to 7 follow 1 << (trigger - 1), so 3 gives 4 and 7 gives 64, but 8 gives 256 and
    // not 128. That bit lies outside the local "all" of 255 and inside the remote 0xFFFF.
    const Case cases[] = {{0, 255, 0xFFFF, 0xFFFF}, {1, 1, 1, 1},   {3, 4, 4, 3},    {4, 8, 8, 4},
                          {5, 16, 16, 0},           {7, 64, 64, 0}, {8, 256, 256, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RecordSearchForm::LocalMask(c.trigger), c.local) << c.trigger;
        EXPECT_EQ(RecordSearchForm::RemoteMask(c.trigger, false), c.remote) << c.trigger;
        EXPECT_EQ(RecordSearchForm::RemoteMask(c.trigger, true), c.position) << c.trigger;
    }
}

// What a search and a play or download by time refuse, with the text and
// the field that gets the focus.
TEST(RecordSearchForm, Checks) {
    using P = RecordSearchForm::Problem;
    RecordSearchForm server = Form(RecordSearchForm::kServer);
    server.address = "10.0.0.1";
    server.user = "u";
    RecordSearchForm frontEnd = Form(RecordSearchForm::kFrontEnd, 1, At(10, 0), At(12, 0));
    frontEnd.server = "Gate";
    // From 10:00:00 to 12:00:01 is 7201 seconds, one more than the longest range CheckTimes
    // accepts; exactly two hours still pass.
    RecordSearchForm tooLong = frontEnd;
    tooLong.end = At(12, 0, 1);
    // Start and end are equal here too, but without a time range CheckSearch does not compare
    // them.
    RecordSearchForm noTime = Form(RecordSearchForm::kLocal, 0, At(10, 0), At(10, 0));
    noTime.byTime = false;
    struct Case {
        const char* what;
        RecordSearchForm form;
        std::optional<P> search, times;
    };
    // Only the first problem is reported. The last server row lacks the password as well as the
    // address and gets the address text; the local whole day is also too long, but CheckTimes
    // stops at channel 0. The two checks are independent: equal times stop a search but pass
    // CheckTimes.
    const Case cases[] = {
        {"local, whole day", Form(RecordSearchForm::kLocal), std::nullopt, P{498, 1056}},
        {"start equals end", Form(RecordSearchForm::kLocal, 2, At(10, 0), At(10, 0)), P{261, 1058},
         std::nullopt},
        {"no time range", noTime, std::nullopt, P{498, 1056}},
        {"front-end without name", Form(RecordSearchForm::kFrontEnd, 1), P{148, 1057}, P{499, 1058}},
        {"front-end, two hours", frontEnd, std::nullopt, std::nullopt},
        {"front-end, 7201 seconds", tooLong, std::nullopt, P{499, 1058}},
        {"server without password", server, P{170, 1076}, P{498, 1056}},
        {"server without address", Form(RecordSearchForm::kServer), P{168, 1062}, P{498, 1056}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.form.CheckSearch(), c.search) << c.what;
        EXPECT_EQ(c.form.CheckTimes(), c.times) << c.what;
    }
}

// The local condition and the remote request carry the combo values as
// the search reads them.
TEST(RecordSearchForm, ConditionAndRequest) {
    RecordSearchForm form = Form(RecordSearchForm::kLocal, 3, At(9, 5, 7), At(18, 0));
    form.server = "Gate";
    form.fileType = RecordSearchForm::kH264;
    form.trigger = 3;
    const RECORD_SEARCH_COND cond = form.LocalCondition();
    EXPECT_STREQ(cond.server, "Gate");
    // The form's channel 3 becomes 2, and trigger 3 becomes the mask 4 below.
    EXPECT_EQ(cond.channel, 2);
    EXPECT_EQ(cond.type, 5);
    EXPECT_EQ(cond.reasonMask, 4u);
    EXPECT_EQ(cond.byTime, 1);
    // Packs the three fields into one number, 9 * 10000 + 5 * 100 + 7 = 90507, so one comparison
    // covers them all.
    EXPECT_EQ(cond.startHour * 10000 + cond.startMinute * 100 + cond.startSecond, 90507);

    form.source = RecordSearchForm::kFrontEnd;
    // The meaning of the file type depends on the source: choice 1 of a front-end is sent as file
    // type 2.
    form.fileType = 1; // front-end JPEG
    form.trigger = 0;
    const _NETFILE_REQUEST request = form.RemoteRequest("Gate", true);
    EXPECT_EQ(request.fileType, 2);
    EXPECT_EQ(request.reasonMask, 0xFFFFu);
    EXPECT_EQ(request.channel, 2);
    EXPECT_EQ(request.endHour, 18);
    form.fileType = 0;
    // These kinds match the ones in RowsNamesAndMenu, where 1 stands for .mp4 and 4 for .asf.
    EXPECT_EQ(form.RemoteKind(), 1);
    form.source = RecordSearchForm::kServer;
    form.fileType = RecordSearchForm::kAsf;
    EXPECT_EQ(form.RemoteKind(), 4);
}

// The page buttons: none with one page or none, no way back on the first,
// no way on at the last.
TEST(RecordResults, PageControls) {
    struct Case {
        int page, pages;
        bool first, next, gotoPage;
        int shown;
    };
    // Pages count from zero and the shown number from one, except that an empty result shows 0.
    const Case cases[] = {{0, 0, false, false, false, 0},
                          {0, 1, false, false, false, 1},
                          {0, 3, false, true, true, 1},
                          {1, 3, true, true, true, 2},
                          {2, 3, true, false, true, 3}};
    for (const Case& c : cases) {
        const auto controls = RecordResults::Pages(c.page, c.pages);
        EXPECT_EQ(controls.first, c.first) << c.page << "/" << c.pages;
        EXPECT_EQ(controls.previous, c.first) << c.page << "/" << c.pages;
        EXPECT_EQ(controls.next, c.next) << c.page << "/" << c.pages;
        EXPECT_EQ(controls.last, c.next) << c.page << "/" << c.pages;
        EXPECT_EQ(controls.gotoPage, c.gotoPage) << c.page << "/" << c.pages;
        EXPECT_EQ(controls.shownPage, c.shown) << c.page << "/" << c.pages;
    }
}

// A row, the names a download proposes and what the menu offers by kind.
TEST(RecordResults, RowsNamesAndMenu) {
    FILE_SEARCH_RECORD record{};
    std::strcpy(record.server, "Gate");
    record.channel = 1;
    // This is 1572864 bytes, one and a half megabytes, which the row shows as "1.50".
    record.size = 3 * 1024 * 1024 / 2;
    record.start = At(9, 5, 7).toSecsSinceEpoch();
    record.end = At(9, 10).toSecsSinceEpoch();
    // Page 2 of 20 rows each and row 3, both counted from zero, give the running number 2 * 20 + 3
    // + 1 = 44. Channel 1 is shown as 2.
    EXPECT_EQ(RecordResults::RowTexts(record, 2, 20, 3),
              QStringList({"44", "Gate", "2", "1.50", "2024-03-05 09:05:07", "2024-03-05 09:10:00"}));
    struct Case {
        int kind;
        const char* name;
        bool convert, play;
    };
    // The names differ only in the extension, which follows the kind. An .asf can be played but
    // not converted, and a picture offers neither.
    const Case cases[] = {{1, "Gate_2_20240305_090507.mp4", true, true},
                          {5, "Gate_2_20240305_090507.264", true, true},
                          {4, "Gate_2_20240305_090507.asf", false, true},
                          {2, "Gate_2_20240305_090507.jpg", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RecordResults::DownloadName(record, c.kind, true), c.name);
        EXPECT_EQ(RecordResults::Menu(true, c.kind).convert, c.convert) << c.kind;
        EXPECT_EQ(RecordResults::Menu(true, c.kind).play, c.play) << c.kind;
    }
    // With the first argument false even an .mp4 offers no conversion, while playing stays
    // possible.
    EXPECT_FALSE(RecordResults::Menu(false, 1).convert);
    EXPECT_TRUE(RecordResults::Menu(false, 1).play);
}

// A remote name is cut after both separators; "." and ".." name nothing.
TEST(RecordResults, RemoteBaseName) {
    // Only the last part counts, so a ".." further up the path does no harm to the name, while a
    // path that ends in one gives an empty name the caller must expect.
    const std::pair<QString, QString> cases[] = {{"D:\\rec\\a.asf", "a.asf"}, {"/r/x/../b.asf", "b.asf"},
                                                 {"c:\\x/y\\..", ""},         {"d/.", ""},
                                                 {"plain.asf", "plain.asf"},  {"a\\b/c", "c"}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(RecordResults::RemoteBaseName(path), name) << qPrintable(path);
}

// The player's arguments: the remote form names the password only by the
// file that holds it.
TEST(RecordResults, PlayerArguments) {
    EXPECT_EQ(RecordResults::RemotePlayArgs("d:\\r\\a.mp4", "10.0.0.1", 3000, "admin", "@/tmp/pw", "Gate"),
              QStringList({"d:\\r\\a.mp4", "*far", "10.0.0.1", "3000", "admin", "@/tmp/pw", "'Gate'"}));
    // All values travel in one argument, joined by "+-+", with the times as 14 digits from year to
    // second.
    EXPECT_EQ(
        RecordResults::TimePlayArg("Gate", "10.0.0.1", 3000, "admin", "@/tmp/pw", 1, At(9, 5, 7), At(10, 0)),
        "*nfstime+-+Gate+-+10.0.0.1+-+3000+-+admin+-+@/tmp/pw+-+1+-+20240305090507+-+20240305100000");
    QTemporaryDir dir;
    QFile ftyp(dir.filePath("a"));
    ASSERT_TRUE(ftyp.open(QIODevice::WriteOnly));
    // The literal is split because \x takes every hex digit that follows, and the "f" of "ftyp"
    // would become part of the number. The length 12 is given since the leading zero byte would
    // otherwise end the text.
    ftyp.write(QByteArray("\x00\x00\x00\x18"
                          "ftypisom",
                          12));
    // Closing flushes the bytes, which must be in the file before StartsWithFtyp reads it by name.
    ftyp.close();
    EXPECT_TRUE(RecordResults::StartsWithFtyp(ftyp.fileName()));
    EXPECT_FALSE(RecordResults::StartsWithFtyp(dir.filePath("missing")));
}
