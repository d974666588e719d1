/*
 * Exercises the value objects behind the camera settings pages. A form is filled from a camera,
 * edited as text, flags or list positions, and written back by ApplyTo, ToCamera or a similar
 * call; until then the camera stays as it was. Pages with numbers refuse bad input through Check,
 * which names the control at fault, while schedule pages repair it and report that they did.
 * Limits are tested by tables with values on both sides, where control 0 stands for an accepted
 * row.
 */
#include "config/CamAlarmFlagsForm.h"
#include "config/CamDescForm.h"
#include "config/CamKindSchedules.h"
#include "config/CamLocalLinkForm.h"
#include "config/CamMatrixForm.h"
#include "config/CamMiscParaForm.h"
#include "config/CamRecorderForm.h"
#include "config/CamScheduleRows.h"
#include "config/CamTalkLinkForm.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

#include <gtest/gtest.h>

// The camera settings pages without their windows: how typed values are
// read, corrected or refused, and what reaches the camera.

namespace {

// Puts the typed texts into row 0 just as they are, unpadded and unchecked. The other rows come
// from a new camera and need no correction, so the result of Correct speaks for row 0 alone.
CamScheduleRows OneRow(const char* startHour, const char* startMinute, const char* endHour, const char* endMinute,
                       int day = 9)
{
    CamScheduleRows rows = CamScheduleRows::FromEntries(CTermCamera().m_soundSched[0]);
    rows.rows[0] = {day, QString::fromUtf8(startHour), QString::fromUtf8(startMinute), QString::fromUtf8(endHour),
                    QString::fromUtf8(endMinute)};
    return rows;
}

// Typed times are read by the page's rules, out-of-range values become 0,
// and no row is ever left ending before it starts.
TEST(CamScheduleRows, CorrectsTypedTimesByTheRules)
{
    // The first number is the largest end hour allowed, the second how many typed characters are
    // read, with 0 for the whole text. So 123 minutes is read as 12 under the first rule set, but
    // as 123, which is out of range, under the second.
    constexpr SCHEDULE_RULES kToMidnight{24, 2};
    constexpr SCHEDULE_RULES kWholeText{23, 0};
    // Padding 7 to 07 or reading ab as 0 does not count as a correction. Values out of range are
    // zeroed before the order is checked: under kWholeText 22:00-24:00 becomes 22:00-00:00, and as
    // that ends before it starts, the start is pulled down to 00:00 too. In the same way
    // 10:30-08:15 becomes 08:15-08:15, the end being the time that is kept.
    const struct {
        const char* name;
        SCHEDULE_RULES rules;
        const char *sh, *sm, *eh, *em;
        int day;
        const char* shown; // "hh:mm-hh:mm" after the correction
        int shownDay;
        bool corrected;
    } cases[] = {
        {"good row", kToMidnight, "7", "5", "08", "00", 9, "07:05-08:00", 9, false},
        {"start hour 25", kToMidnight, "25", "00", "08", "00", 9, "00:00-08:00", 9, true},
        {"end hour 24 ends at midnight", kToMidnight, "22", "00", "24", "00", 3, "22:00-24:00", 3, false},
        {"end hour 24 past 23", kWholeText, "22", "00", "24", "00", 3, "00:00-00:00", 3, true},
        {"minute 60", kWholeText, "01", "60", "02", "00", 9, "01:00-02:00", 9, true},
        {"123 read as 12", kToMidnight, "01", "123", "02", "00", 9, "01:12-02:00", 9, false},
        {"123 read whole", kWholeText, "01", "123", "02", "00", 9, "01:00-02:00", 9, true},
        {"no digits read as 0", kWholeText, "ab", "", "02", "x", 9, "00:00-02:00", 9, false},
        {"end hour before start", kToMidnight, "10", "30", "08", "15", 9, "08:15-08:15", 9, true},
        {"end minute before start", kWholeText, "08", "30", "08", "15", 9, "08:15-08:15", 9, true},
        {"equal times stay", kWholeText, "08", "15", "08", "15", 10, "08:15-08:15", 10, false},
        {"no day chosen", kWholeText, "08", "00", "09", "00", -1, "08:00-09:00", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamScheduleRows rows = OneRow(c.sh, c.sm, c.eh, c.em, c.day);
        EXPECT_EQ(rows.Correct(c.rules), c.corrected);
        const SCHEDULE_ROW_TEXT& row = rows.rows[0];
        EXPECT_EQ(QStringLiteral("%1:%2-%3:%4").arg(row.strStartHour, row.strStartMinute, row.strEndHour, row.strEndMinute),
                  QString::fromUtf8(c.shown));
        EXPECT_EQ(row.nDayCode, c.shownDay);
        // ToEntries writes the whole week and not just the row under test, so the array needs room
        // for all entries.
        SCHEDULE_ENTRY entries[kWeekScheduleEntries];
        rows.ToEntries(entries, c.rules);
        // Hours times 100 plus minutes lets two times be compared as plain numbers, 08:15 as 815.
        // Equal times are allowed.
        EXPECT_LE(entries[0].byStartHour * 100 + entries[0].byStartMinute, entries[0].byEndHour * 100 + entries[0].byEndMinute);
    }
}

// The timed recording rows of a new camera show "关闭" 00:00-00:00 and go
// back into the camera unchanged.
TEST(CamScheduleRows, TimerRowsRoundTrip)
{
    CTermCamera camera;
    // Day 7, from 08:30 to 24:00. The end hour 24 survives only because the rules passed to
    // Correct and ToTimer allow it; with 23 as the limit it would become 0.
    camera.m_timerRec[2] = {7, 8, 30, 24, 0};
    CamScheduleRows rows = CamScheduleRows::FromTimer(camera.m_timerRec);
    EXPECT_EQ(rows.rows[0].nDayCode, SCHEDULE_ENTRY::kOff);
    EXPECT_EQ(rows.rows[0].strEndMinute, QStringLiteral("00"));
    EXPECT_FALSE(rows.Correct({24, 2}));
    // A second camera receives the rows, so the values found in it can only have come through the
    // form.
    CTermCamera other;
    rows.ToTimer(other.m_timerRec, {24, 2});
    EXPECT_EQ(other.m_timerRec[2].nDayCode, 7);
    EXPECT_EQ(other.m_timerRec[2].nStartMinute, 30);
    EXPECT_EQ(other.m_timerRec[2].nEndHour, 24);
}

// The kind list follows the server's alarm-input count; the video kinds
// always select the motion, loss and cover schedules.
TEST(CamKindSchedules, KindListFollowsTheServerInputs)
{
    // Three video kinds follow the inputs, so 4 inputs give 7 items. Counts of 0, -1 and 20 are
    // all taken as 16 inputs and give 19.
    const struct {
        int inputs, count, lastInputItem;
    } cases[] = {{4, 7, 3}, {0, 19, 15}, {-1, 19, 15}, {20, 19, 15}, {1, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs);
        EXPECT_EQ(CamKindSchedules::KindCount(c.inputs), c.count);
        EXPECT_EQ(CamKindSchedules::KindTexts(c.inputs).size(), c.count);
        // A list position is not a kind: with 4 inputs item 4 is kMotionKind, which is item 16
        // when there are 16 inputs. A position must go through KindOfItem before it can pick a
        // schedule.
        EXPECT_EQ(CamKindSchedules::KindOfItem(c.lastInputItem, c.inputs), c.lastInputItem);
        EXPECT_EQ(CamKindSchedules::KindOfItem(c.lastInputItem + 1, c.inputs), CTermCamera::kMotionKind);
        EXPECT_EQ(CamKindSchedules::KindOfItem(c.count - 1, c.inputs), CTermCamera::kCoverKind);
    }
    EXPECT_EQ(CamKindSchedules::KindTexts(4)[4], QStringLiteral("移动侦测"));
}

// Leaving a kind keeps its edited rows; coming back shows them; the
// camera's schedules change only through ToCamera.
TEST(CamKindSchedules, EditedKindsSurviveSwitchingAndReachTheCameraOnlyWhenWritten)
{
    CTermCamera camera;
    CamKindSchedules form = CamKindSchedules::FromCamera(camera.m_alarmSched, {24, 0});
    // ShowKind first stores the rows being left, corrected by the form's rules, and returns
    // whether it had to change them. A new camera's rows need no change.
    EXPECT_FALSE(form.ShowKind(0));
    EXPECT_EQ(form.shown.rows[0].nDayCode, SCHEDULE_ENTRY::kEveryDay);
    EXPECT_EQ(form.shown.rows[0].strEndHour, QStringLiteral("23"));
    // 10:30-08:15 ends before it starts, so leaving the kind pulls the start to 08:15 and returns
    // true. Coming back returns false, because the motion rows left behind were in order.
    form.shown.rows[1] = {2, QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("08"), QStringLiteral("15")};
    EXPECT_TRUE(form.ShowKind(CTermCamera::kMotionKind));
    EXPECT_FALSE(form.ShowKind(0));
    EXPECT_EQ(form.shown.rows[1].strStartHour, QStringLiteral("08"));
    EXPECT_EQ(form.shown.rows[1].strStartMinute, QStringLiteral("15"));
    // The edit is still held by the form alone, so the camera's row keeps its first day code until
    // ToCamera.
    EXPECT_EQ(camera.m_alarmSched[0][1].byDayCode, SCHEDULE_ENTRY::kEveryDay);
    form.ToCamera(camera.m_alarmSched);
    EXPECT_EQ(camera.m_alarmSched[0][1].byDayCode, 2);
    EXPECT_EQ(camera.m_alarmSched[0][1].byStartHour, 8);
}

// "应用到所有报警类型" fills all 19 schedules, the inputs the server lacks
// included, corrected once.
TEST(CamKindSchedules, AllKindsGetTheShownRowsCorrected)
{
    CTermCamera camera;
    CamKindSchedules form = CamKindSchedules::FromCamera(camera.m_soundSched, {23, 0});
    form.ShowKind(CTermCamera::kLossKind);
    // 30 is past the limit of 23 and becomes 0, so the row ends at 00:00 and its start is pulled
    // from 06:00 down to the same time. Each kind must receive this corrected row, not the typed
    // one.
    form.shown.rows[0] = {9, QStringLiteral("06"), QStringLiteral("00"), QStringLiteral("30"), QStringLiteral("00")};
    EXPECT_TRUE(form.WriteShownToAllKinds());
    for (int kind = 0; kind < CTermCamera::kAlarmKinds; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(form.schedules[kind][0].byDayCode, 9);
        EXPECT_EQ(form.schedules[kind][0].byStartHour, 0);
        EXPECT_EQ(form.schedules[kind][0].byEndHour, 0);
    }
}

// The recording delay must lie in 5-120; inputs the server lacks are
// stored as 0 whatever the form holds.
TEST(CamAlarmFlagsForm, DelayRangeAndMissingInputs)
{
    const struct {
        const char* delay;
        bool accepted;
    } delays[] = {{"4", false}, {"5", true}, {"120", true}, {"121", false}, {"x", false}, {"", false}};
    // The form takes the number of usable inputs from the camera's server, so the server must be
    // linked before FromCamera is called.
    CTermServer server;
    server.m_nAlarmInputs = 4;
    CTermCamera camera;
    camera.m_pServer = &server;
    for (const auto& d : delays) {
        SCOPED_TRACE(d.delay);
        CamAlarmFlagsForm form = CamAlarmFlagsForm::FromCamera(camera, CamAlarmFlagsForm::Use::Record);
        form.strDelay = QString::fromUtf8(d.delay);
        // Check returns the error, so an empty result means that the delay is accepted.
        EXPECT_EQ(!form.Check(), d.accepted);
    }

    const CamAlarmFlagsForm::Use uses[] = {CamAlarmFlagsForm::Use::Record, CamAlarmFlagsForm::Use::Snapshot,
                                           CamAlarmFlagsForm::Use::Mail};
    // Each use writes to its own camera arrays. A pair here returns the input and the box-input
    // array for the use at the same index in uses, so both tables must keep the same order.
    const std::pair<int32_t* (*)(CTermCamera&), int32_t* (*)(CTermCamera&)> fields[] = {
        {[](CTermCamera& c) { return c.m_bInputRecord; }, [](CTermCamera& c) { return c.m_bBoxInputRecord; }},
        {[](CTermCamera& c) { return c.m_bInputSnap; }, [](CTermCamera& c) { return c.m_bBoxInputSnap; }},
        {[](CTermCamera& c) { return c.m_bInputMail; }, [](CTermCamera& c) { return c.m_bBoxInputMail; }},
    };
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(u);
        CamAlarmFlagsForm form = CamAlarmFlagsForm::FromCamera(camera, uses[u]);
        EXPECT_EQ(form.nEnabledInputs, 4);
        form.inputs.fill(true);
        form.boxInputs.fill(true);
        form.bMotion = true;
        // This camera has no server, so the limit of 4 must come from the form. All 16 flags of
        // both kinds are ticked, yet places 4 to 15 have to end as 0.
        CTermCamera target;
        form.ApplyTo(target);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(fields[u].first(target)[i], i < 4 ? 1 : 0) << i;
            EXPECT_EQ(fields[u].second(target)[i], i < 4 ? 1 : 0) << i;
        }
    }
}

TEST(CamAlarmFlagsForm, MailFlagsOfANewCamera)
{
    CTermCamera camera;
    const CamAlarmFlagsForm form = CamAlarmFlagsForm::FromCamera(camera, CamAlarmFlagsForm::Use::Mail);
    EXPECT_TRUE(form.bLoss && form.bMotion && form.bCover);
    EXPECT_EQ(std::count(form.boxInputs.begin(), form.boxInputs.end(), true), 0);
    // Two flags are cleared and one is left on, so a flag written to the wrong camera field would
    // show.
    CamAlarmFlagsForm changed = form;
    changed.bLoss = false;
    changed.bCover = false;
    changed.ApplyTo(camera);
    EXPECT_EQ(camera.m_bLossMail, 0);
    EXPECT_EQ(camera.m_bCoverMail, 0);
    EXPECT_EQ(camera.m_bMotionMail, 1);
}

TEST(CamMiscParaForm, ChecksNumbersAndTheSnapshotInterval)
{
    // An interval of 0 is refused only while timed snapshots are on, but the text must be a number
    // even when they are off. The row with 10000 also carries strength 9, so both upper limits are
    // accepted together.
    const struct {
        const char* name;
        bool timedSnap;
        const char *interval, *nobody, *strength;
        int failingControl; // 0: accepted
    } cases[] = {
        {"defaults", false, "0", "1000", "0", 0},
        {"timed snapshot every 0 s", true, "0", "1000", "0", CamMiscParaForm::kSnapIntervalEdit},
        {"timed snapshot every 1 s", true, "1", "1000", "0", 0},
        {"interval not a number", false, "x", "1000", "0", CamMiscParaForm::kSnapIntervalEdit},
        {"no-person interval 10001", false, "0", "10001", "0", CamMiscParaForm::kNobodyEdit},
        {"no-person interval 10000", false, "0", "10000", "9", 0},
        {"strength 10", false, "0", "0", "10", CamMiscParaForm::kStrengthEdit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CamMiscParaForm form = CamMiscParaForm::FromCamera(CTermCamera());
        form.bTimedSnap = c.timedSnap;
        form.strSnapInterval = QString::fromUtf8(c.interval);
        form.strNobody = QString::fromUtf8(c.nobody);
        form.strStrength = QString::fromUtf8(c.strength);
        const std::optional<FIELD_ERROR> error = form.Check();
        EXPECT_EQ(error ? error->nControl : 0, c.failingControl);
    }
    // The interval of a new camera is itself refused once timed snapshots are switched on. This
    // also checks the message, which the table leaves out.
    CamMiscParaForm form = CamMiscParaForm::FromCamera(CTermCamera());
    form.bTimedSnap = true;
    EXPECT_EQ(form.Check()->strMessage, QStringLiteral("定时抓拍时间输入错误"));
}

// Smoothness values map through the list; one the list lacks stays stored
// until the operator picks another.
TEST(CamMiscParaForm, SmoothnessThroughTheValueList)
{
    CTermCamera camera;
    // The list has no 7, so the form shows position -1, and ApplyTo leaves a field at -1 alone
    // instead of overwriting its stored value. 50 is in the list, at position 4.
    camera.IMAGESMOOTH = 7;
    camera.TRANSMITSMOOTH = 50;
    CamMiscParaForm form = CamMiscParaForm::FromCamera(camera);
    EXPECT_EQ(form.playSmooth, -1);
    EXPECT_EQ(form.forwardSmooth, 4);
    EXPECT_EQ(CamMiscParaForm::SmoothTexts().front(), QStringLiteral("0(不延时)"));
    EXPECT_EQ(CamMiscParaForm::SmoothTexts().back(), QStringLiteral("100(最流畅)"));
    form.ApplyTo(camera);
    EXPECT_EQ(camera.IMAGESMOOTH, 7);
    // The form holds list positions and the camera holds values: position 5 is written as 100 and
    // position 0 as 0.
    form.playSmooth = 5;
    form.forwardSmooth = 0;
    form.bSharpen = true;
    form.strStrength = QStringLiteral("6");
    form.ApplyTo(camera);
    EXPECT_EQ(camera.IMAGESMOOTH, 100);
    EXPECT_EQ(camera.TRANSMITSMOOTH, 0);
    EXPECT_EQ(camera.IMAGESHARP, 1);
    EXPECT_EQ(camera.STREN, 6);
    EXPECT_EQ(CamMiscParaForm::SwitchExplanation(1), QStringLiteral("保持连接,停止数据,不释放资源"));
    EXPECT_TRUE(CamMiscParaForm::SwitchExplanation(4).isEmpty());
}

// Range checks of the small pages: the field that fails, or none.
TEST(CameraPageChecks, RangesOfTheSmallPages)
{
    // Each lambda fills one form and returns its Check result, so the errors are worked out while
    // the table below is built and the loop only compares them. Fields left at their defaults pass
    // by themselves, as the accepted rows show.
    const auto talk = [](const char* reset) {
        CamTalkLinkForm form;
        form.strReset = QString::fromUtf8(reset);
        return form.Check();
    };
    // Only the length of the file text matters here: 255 characters pass and 256 fail.
    const auto matrix = [](const char* monitor, const char* net, int fileChars) {
        CamMatrixForm form{QString::fromUtf8(monitor), QString::fromUtf8(net), QString(fileChars, QLatin1Char('a'))};
        return form.Check();
    };
    const auto address = [](const char* code) {
        CamLocalLinkForm form;
        form.strAddress = QString::fromUtf8(code);
        return form.Check();
    };
    // The limit of 500 counts encoded bytes, not characters. 250 Chinese characters make 500 and
    // pass, 251 make 502 and fail, while 500 ASCII characters still fit.
    const auto description = [](const QString& text) { return CamDescForm{text}.Check(); };
    const struct {
        const char* name;
        std::optional<FIELD_ERROR> error;
        int failingControl;
    } cases[] = {
        {"talk reset 0", talk("0"), 0},
        {"talk reset -1", talk("-1"), CamTalkLinkForm::kResetEdit},
        {"talk reset text", talk("5s"), CamTalkLinkForm::kResetEdit},
        {"matrix 255/255", matrix("255", "255", 255), 0},
        {"matrix monitor 256", matrix("256", "0", 0), CamMatrixForm::kMonitorEdit},
        {"matrix net -1", matrix("1", "-1", 0), CamMatrixForm::kNetEdit},
        {"matrix file 256 chars", matrix("1", "0", 256), CamMatrixForm::kFileEdit},
        {"address 255", address("255"), 0},
        {"address 256", address("256"), CamLocalLinkForm::kAddressEdit},
        {"description 250 Chinese", description(QString(250, QChar(0x6444))), 0},
        {"description 251 Chinese", description(QString(251, QChar(0x6444))), CamDescForm::kTextEdit},
        {"description 500 ASCII", description(QString(500, QLatin1Char('a'))), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error ? c.error->nControl : 0, c.failingControl);
    }
}

// "应用到所有摄像机" of the local linkage gives the outputs, never the
// address code.
TEST(CamLocalLinkForm, OutputsGoToOtherCamerasWithoutTheAddressCode)
{
    CTermCamera edited;
    edited.m_nAddressCode = 7;
    CamLocalLinkForm form = CamLocalLinkForm::FromCamera(edited);
    // The first index is the alarm kind, the second the output. An input kind and a video kind are
    // both set, to show that the whole table is carried over.
    form.outputs[2][5] = 1;
    form.outputs[CTermCamera::kCoverKind][0] = 1;
    form.strAddress = QStringLiteral("12");
    CTermCamera other;
    other.m_nAddressCode = 3;
    // The typed 12 stays behind and the other camera keeps its own 3. ApplyTo on the edited camera
    // then writes the outputs and the address code together.
    form.ApplyOutputsTo(other);
    EXPECT_EQ(other.m_outputs[2][5], 1);
    EXPECT_EQ(other.m_outputs[CTermCamera::kCoverKind][0], 1);
    EXPECT_EQ(other.m_nAddressCode, 3);
    form.ApplyTo(edited);
    EXPECT_EQ(edited.m_nAddressCode, 12);
    EXPECT_EQ(edited.m_outputs[2][5], 1);
    EXPECT_EQ(CamLocalLinkForm::FirstOutputCheck(CTermCamera::kLossKind), 1082);
}

TEST(CamRecorderForm, ListsPerKind)
{
    CTermServer server;
    server.m_nId = 9;
    CTermCamera a, b, owner;
    // The lists tell cameras apart by server id and channel, so a and b share a server but need
    // different channels.
    a.m_pServer = b.m_pServer = &server;
    a.m_nChannel = 0;
    b.m_nChannel = 1;
    CamRecorderForm form = CamRecorderForm::FromCamera(owner);
    // The second a is dropped, so three pointers give two entries.
    form.Add(CTermCamera::kLossKind, {&a, &b, &a});
    ASSERT_EQ(form.lists[CTermCamera::kLossKind].size(), 2u);
    EXPECT_TRUE(form.Holds(CTermCamera::kLossKind, b));
    form.CopyToAllKinds(CTermCamera::kLossKind);
    for (const auto& list : form.lists)
        EXPECT_EQ(list.size(), 2u);
    // Server 9, channel 1 is b. It goes from kind 0 and stays in kind 1, so CopyToAllKinds gives
    // each kind a list of its own rather than one shared by all.
    form.Remove(0, 9, 1);
    EXPECT_FALSE(form.Holds(0, b));
    EXPECT_TRUE(form.Holds(1, b));
    // The owner's lists are still empty here: adding, copying and removing changed only the form,
    // and ApplyTo is what hands them over.
    EXPECT_TRUE(owner.m_linkRecord[1].empty());
    form.bEnabled = true;
    form.ApplyTo(owner);
    EXPECT_EQ(owner.m_bLinkRecord, 1);
    EXPECT_EQ(owner.m_linkRecord[1].size(), 2u);
    form.RemoveAllKinds();
    for (const auto& list : form.lists)
        EXPECT_TRUE(list.empty());
}

} // namespace
