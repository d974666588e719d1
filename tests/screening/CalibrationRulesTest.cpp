/*
 * Checks the calibration rules apart from any window: reading and ranging entered temperatures,
 * scaling rectangles between window and video pixels, polling a device until it ends, and
 * converting a threshold between units. Most tests run a table of cases, each on a freshly built
 * object, so no state passes from one case to the next. The polling test swaps the device and the
 * clock for functions of a scripted struct, which lets minutes of waiting pass at once and makes
 * the end times exact.
 */
#include "screening/BlackbodyForm.h"
#include "screening/CalibrationPoll.h"
#include "screening/HumanCalibrationRules.h"
#include "screening/ThresholdForm.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Rule: the subject's entry is refused by its form, read in the dialog's
// unit and accepted as a reference only from 36.2 to 38.0 Celsius.
TEST(HumanCalibrationRules, SubjectEntriesAreCheckedThenRanged) {
    // Unit 0 is Celsius and 1 is Fahrenheit. Parsing and ranging are separate steps: "-" passes
    // the form, reads as 0 and only then fails the range, while "36." is already refused by the
    // form.
    struct Case {
        const char* text;
        int unit;
        bool parsed;
        float celsius;
        bool inRange;
    } const cases[] = {
        {"36.5", 0, true, 36.5f, true},
        {"36.2", 0, true, 36.2f, true},
        {"38.0", 0, true, 38.0f, true},
        {"36.1", 0, true, 36.1f, false},
        {"38.1", 0, true, 38.1f, false},
        {"97.2", 1, true, 36.222f, true},
        {"100.4", 1, true, 38.0f, true},
        {"-", 0, true, 0.0f, false},
        {"36.", 0, false, 0, false},
        {".5", 0, false, 0, false},
        {"-.5", 0, false, 0, false},
        {"3-6", 0, false, 0, false},
        {"36 5", 0, false, 0, false},
        {"", 0, false, 0, false},
        {"36,5", 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> celsius = CHumanCalibrationRules::ParseSubject(QString::fromLatin1(c.text), c.unit);
        // An ASSERT, because the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_EQ(celsius.has_value(), c.parsed);
        if (c.parsed) {
            EXPECT_NEAR(*celsius, c.celsius, 0.001f);
            // The range is tested on the converted value and includes both ends: 100.4 F is (100.4
            // - 32) / 1.8 = 38.0 and passes.
            EXPECT_EQ(CHumanCalibrationRules::InRange(*celsius), c.inRange);
        }
    }
}

// Rule: text 986 names the range in the channel's unit; only unit letters
// change, never a C that belongs to a word.
TEST(HumanCalibrationRules, RetryTextNamesTheRangeInTheUnit) {
    const QString builtIn = QStringLiteral("请重新输入,输入温度数据在\n（36.2 C ,38.0 C） 之间");
    EXPECT_EQ(CHumanCalibrationRules::RetryText(builtIn, 0), builtIn);
    // The limits are converted and rounded to one decimal: 36.2 * 1.8 + 32 = 97.16 gives 97.2, and
    // 38.0 gives 100.4. The entry 97.2 F reads back as 36.22, so the limit shown is itself
    // accepted.
    EXPECT_EQ(CHumanCalibrationRules::RetryText(builtIn, 1), QStringLiteral("请重新输入,输入温度数据在\n（97.2 F ,100.4 F） 之间"));
    // The input holds backslashes followed by letters, which come out as a real carriage return
    // and line feed. The C of "Calibrate" stays, while the C after each number becomes F.
    EXPECT_EQ(CHumanCalibrationRules::RetryText(QStringLiteral("Calibrate\\r\\n(36.2C, 38.0C)"), 1),
              QStringLiteral("Calibrate\r\n(97.2F, 100.4F)"));
}

// Code 0 has an empty text. Codes without a text of their own, here 9 and -2, fall back to one
// that carries the number.
TEST(HumanCalibrationRules, ResultCodesHaveTheirTexts) {
    EXPECT_EQ(CHumanCalibrationRules::ResultText(0), QString());
    EXPECT_EQ(CHumanCalibrationRules::ResultText(1), QStringLiteral("请确保设备已经上电30分钟后再校准!"));
    EXPECT_EQ(CHumanCalibrationRules::ResultText(6), QStringLiteral("输入的校准温度错误!"));
    EXPECT_EQ(CHumanCalibrationRules::ResultText(9), QStringLiteral("设备未定义错误,9 !"));
    EXPECT_EQ(CHumanCalibrationRules::ResultText(-2), QStringLiteral("设备未定义错误,-2 !"));
}

// Rule: the face box is a square of 70% of the window's height in its
// middle, scaled to video pixels for the reading; sizes of 0 give nothing.
TEST(HumanCalibrationRules, FaceBoxScalesToTheVideo) {
    // Half of 70% of 288 is 100.8, cut to 100 whole pixels, so the edges lie 100 either side of
    // the middle (176, 144) and the side is 200.
    const RAVEL_RECT box = CHumanCalibrationRules::FaceBox(QSize(352, 288));
    EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}), std::vector<int>({76, 44, 276, 244}));
    // Only the width differs, by 384 / 352: left 76 becomes 82.9, cut to 82, and right 276 becomes
    // 301.09, cut to 301. Top and bottom keep their values.
    const RAVEL_RECT video = CHumanCalibrationRules::FaceInVideo(box, QSize(352, 288), QSize(384, 288));
    EXPECT_EQ(std::vector<int>({video.left, video.top, video.right, video.bottom}),
              std::vector<int>({82, 44, 301, 244}));
    // The way back, from video to window: 192 * 352 / 384 = 176.
    EXPECT_EQ(CHumanCalibrationRules::PointInWindow(192, 144, QSize(352, 288), QSize(384, 288)), QPoint(176, 144));
    const RAVEL_RECT none = CHumanCalibrationRules::FaceBox(QSize(0, 288));
    EXPECT_EQ(none.right, 0);
    // A video size of 0 means the size is not known yet; the result is an empty rectangle and not
    // a division by zero.
    const RAVEL_RECT unknownVideo = CHumanCalibrationRules::FaceInVideo(box, QSize(352, 288), QSize(0, 0));
    EXPECT_EQ(unknownVideo.right, 0);
}

// A device answering a script of status replies, on a clock that only the
// run's sleeps move.
struct ScriptedDevice {
    bool starts = true;
    std::deque<std::optional<CALIB_STATUS>> statuses; // nothing: the command fails
    bool resultReads = true;
    // Milliseconds. It starts at 0 and is moved by the sleep function handed to the run.
    int64_t now = 0;
    // Counts status commands, the failed ones included.
    int polls = 0;

    CCalibrationPoll::OUTCOME Run() {
        CCalibrationPoll::DEVICE device{
            [this] { return starts; },
            [this](CALIB_STATUS& status) {
                ++polls;
                std::optional<CALIB_STATUS> next = statuses.front();
                // The last reply stays in the queue and repeats for as long as the run asks, so
                // one busy entry makes a device that is busy for ever. The script needs at least
                // one entry, since front() on an empty deque is undefined.
                if (statuses.size() > 1)
                    statuses.pop_front();
                if (next)
                    status = *next;
                return next.has_value();
            },
            [this](float& temperature) {
                // Written even when the read is reported as failed, so the run has to go by the
                // return value and not by the number.
                temperature = 36.6f;
                return resultReads;
            }};
        return CCalibrationPoll::Run(device, {[this](int ms) { now += ms; }, [this] { return now; }});
    }
};

CALIB_STATUS Status(int busy, int result) {
    CALIB_STATUS status;
    status.busy = busy;
    status.result = result;
    return status;
}

// Rule: the worker polls every 5 s while the device is busy, every 0.5 s
// while the status cannot be read, ends at the first poll after 130 s, and
// reports the result code's text or "Operation Failed!".
TEST(CalibrationPoll, PollsUntilTheDeviceEnds) {
    struct Case {
        const char* what;
        bool starts;
        std::deque<std::optional<CALIB_STATUS>> statuses;
        bool resultReads;
        bool success;
        QString error;
        int polls;
        // The times add up from 5000 ms after a successful start, 5000 for each busy reply, 500
        // for each failed status and 100 in every run, even one that does not start. "status
        // retried" is 5000 + 2 * 500 + 100 = 6100. "never answers" polls from 0 to 130.5 s in half
        // seconds, which is 262 polls, and ends at 131 s: the limit compares as if in whole
        // seconds.
        int64_t endMs;
    } const cases[] = {
        {"at once", true, {Status(0, 0)}, true, true, QStringLiteral("Operation Failed!"), 1, 5100},
        {"busy twice", true, {Status(1, 0), Status(1, 0), Status(0, 0)}, true, true, QString(), 3, 15100},
        {"status retried", true, {std::nullopt, std::nullopt, Status(0, 0)}, true, true, QString(), 3, 6100},
        {"start fails", false, {Status(0, 0)}, true, false, QStringLiteral("Operation Failed!"), 0, 100},
        {"result unread", true, {Status(0, 0)}, false, false, QStringLiteral("Operation Failed!"), 1, 5100},
        {"code 3", true, {Status(0, 3)}, true, false, QStringLiteral("FPA不稳定!"), 1, 5100},
        {"code 9", true, {Status(1, 0), Status(0, 9)}, true, false, QStringLiteral("设备未定义错误,9 !"), 2, 10100},
        // polls at 0, 5, ..., 130 s; at 135 s the limit has passed
        {"always busy", true, {Status(1, 0)}, true, false, QStringLiteral("Operation Failed!"), 27, 5100 + 135000},
        {"never answers", true, {std::nullopt}, true, false, QStringLiteral("Operation Failed!"), 262, 5100 + 131000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDevice device;
        device.starts = c.starts;
        device.statuses = c.statuses;
        device.resultReads = c.resultReads;
        const CCalibrationPoll::OUTCOME outcome = device.Run();
        EXPECT_EQ(outcome.success, c.success);
        // The temperature counts only after a success and the error text only after a failure, so
        // each is compared in its own branch.
        if (c.success) {
            EXPECT_FLOAT_EQ(outcome.temperature, 36.6f);
        } else {
            EXPECT_EQ(outcome.error, c.error);
        }
        EXPECT_EQ(device.polls, c.polls);
        EXPECT_EQ(device.now, c.endMs);
    }
}

// Rule: a press inside starts a rectangle, moves and the release inside
// move its second corner; outside, the last corner inside stays.
TEST(BlackbodyForm, DragKeepsTheLastCornerInside) {
    CBlackbodyForm form;
    form.Move(QPoint(5, 5), true);
    EXPECT_FALSE(form.HasRectangle()) << "no press yet";
    form.Press(QPoint(10, 20), false);
    EXPECT_FALSE(form.HasRectangle()) << "pressed outside";
    form.Press(QPoint(10, 20), true);
    form.Move(QPoint(50, 60), true);
    form.Move(QPoint(400, 60), false);
    EXPECT_EQ(form.Second(), QPoint(50, 60));
    // A release outside still ends the drag; only its position is ignored, so the corner stays at
    // (50, 60).
    form.Release(QPoint(400, 70), false);
    EXPECT_EQ(form.Second(), QPoint(50, 60));
    EXPECT_FALSE(form.Dragging());
    form.Move(QPoint(70, 80), true);
    EXPECT_EQ(form.Second(), QPoint(50, 60)) << "moves after the release change nothing";
    form.Press(QPoint(1, 2), true);
    EXPECT_EQ(form.First(), QPoint(1, 2)) << "a new press starts a new rectangle";
}

// Rule: finishing checks the set-point (in Celsius, after conversion), then
// the rectangle, then that the sizes are known, and sends the normalised
// rectangle in video pixels.
TEST(BlackbodyForm, FinishChecksThenScalesToVideo) {
    using Step = CBlackbodyForm::Step;
    // The video is 704x576 and the window 352x288, so coordinates double: (10, 20)-(110, 120)
    // becomes (20, 40)-(220, 240), whichever corner was pressed first. An empty edit gets the
    // focus, an entry out of range is cleared, and a rectangle without width or height counts as
    // none. 97.0 F is 36.1 C and so too high.
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
        const char* text;
        int unit;
        QSize window;
        Step step;
        float celsius;
        std::vector<int> video;
    } const cases[] = {
        {"sent", {10, 20}, {110, 120}, "35.5", 0, {352, 288}, Step::Send, 35.5f, {20, 40, 220, 240}},
        {"dragged backwards", {110, 120}, {10, 20}, "35.5", 0, {352, 288}, Step::Send, 35.5f, {20, 40, 220, 240}},
        {"lowest", {10, 20}, {110, 120}, "35.0", 0, {352, 288}, Step::Send, 35.0f, {20, 40, 220, 240}},
        {"highest", {10, 20}, {110, 120}, "36.0", 0, {352, 288}, Step::Send, 36.0f, {20, 40, 220, 240}},
        {"too low", {10, 20}, {110, 120}, "34.9", 0, {352, 288}, Step::ClearEdit, 0, {}},
        {"too high", {10, 20}, {110, 120}, "36.1", 0, {352, 288}, Step::ClearEdit, 0, {}},
        {"Fahrenheit lowest", {10, 20}, {110, 120}, "95.0", 1, {352, 288}, Step::Send, 35.0f, {20, 40, 220, 240}},
        {"Fahrenheit highest", {10, 20}, {110, 120}, "96.8", 1, {352, 288}, Step::Send, 36.0f, {20, 40, 220, 240}},
        {"Fahrenheit above the device's range", {10, 20}, {110, 120}, "97.0", 1, {352, 288}, Step::ClearEdit, 0, {}},
        {"empty", {10, 20}, {110, 120}, "", 0, {352, 288}, Step::FocusEdit, 0, {}},
        {"a click", {10, 20}, {10, 20}, "35.5", 0, {352, 288}, Step::NoRectangle, 0, {}},
        {"a line", {10, 20}, {110, 20}, "35.5", 0, {352, 288}, Step::NoRectangle, 0, {}},
        {"window not sized", {10, 20}, {110, 120}, "35.5", 0, {0, 0}, Step::WaitForVideo, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBlackbodyForm form;
        form.Press(c.from, true);
        // No move is needed between press and release: the release sets the second corner itself.
        form.Release(c.to, true);
        const CBlackbodyForm::FINISH finish = form.Finish(QString::fromLatin1(c.text), c.unit, c.window, QSize(704, 576));
        ASSERT_EQ(finish.step, c.step);
        // The other steps send nothing, so their temperature and rectangle columns are only
        // fillers.
        if (c.step != Step::Send)
            continue;
        EXPECT_NEAR(finish.celsius, c.celsius, 0.01f);
        EXPECT_EQ(std::vector<int>({finish.video.left, finish.video.top, finish.video.right, finish.video.bottom}),
                  c.video);
        // Each starting value compared below differs from the expected one, so a member that
        // Fill() left alone would show. Width and height are differences of the edges: 220 - 20 =
        // 200.
        CALIB_INPUT input{0, 1, 1, 1, 1, 1, 0};
        CBlackbodyForm::Fill(input, finish);
        EXPECT_EQ(std::vector<int>({input.enable, input.mode, input.x, input.y, input.width, input.height}),
                  std::vector<int>({1, 0, 20, 40, 200, 200}));
    }
    EXPECT_EQ(CBlackbodyForm::RangeText(0), QStringLiteral("35.0-36.0C"));
    EXPECT_EQ(CBlackbodyForm::RangeText(1), QStringLiteral("95.0-96.8F"));
    // The table varies the window's size; here the window is sized and the video is not, which
    // must wait just the same.
    CBlackbodyForm unsized;
    unsized.Press({10, 20}, true);
    unsized.Release({110, 120}, true);
    EXPECT_EQ(unsized.Finish(QStringLiteral("35.5"), 0, QSize(352, 288), QSize()).step, Step::WaitForVideo);
}

// Rule: the threshold dialog shows the camera's value in its unit, converts
// the edit between units, refuses what is not a whole number, and asks for
// a confirmation outside 30-45 Celsius.
TEST(ThresholdForm, UnitsConvertAndEntriesAreChecked) {
    CThresholdForm celsius(37.3f, 0);
    EXPECT_EQ(celsius.Text(), QStringLiteral("37.3"));
    // Choosing the unit already shown must not convert again, or 37.3 would be taken for
    // Fahrenheit or turned into it.
    celsius.OnUnit(0);
    EXPECT_EQ(celsius.Text(), QStringLiteral("37.3")) << "the shown unit again";
    // 37.3 * 1.8 + 32 = 99.14, shown as 99.1. On the way back 99.1 gives 37.28, which rounds to
    // 37.3 again.
    celsius.OnUnit(1);
    EXPECT_EQ(celsius.Text(), QStringLiteral("99.1"));
    celsius.OnUnit(0);
    EXPECT_EQ(celsius.Text(), QStringLiteral("37.3"));
    EXPECT_EQ(CThresholdForm(37.3f, 1).Text(), QStringLiteral("99.1"));

    using Sure = CThresholdForm::Sure;
    // The radio value is the unit the text is read in, and the threshold is in Celsius: 99.5 is
    // 37.5 with unit 1 but far out of range with unit 0. Spaces are dropped, even inside the
    // number. Rows ending in 37.3 keep the old threshold, while those asking for a confirmation
    // already hold the new one.
    struct Case {
        const char* text;
        int radio;
        Sure sure;
        float threshold;
    } const cases[] = {
        {"37.5", 0, Sure::Accept, 37.5f},
        {" 37 .5 ", 0, Sure::Accept, 37.5f},
        {"99.5", 1, Sure::Accept, 37.5f},
        {"", 0, Sure::FocusEdit, 37.3f},
        {"   ", 0, Sure::FocusEdit, 37.3f},
        {"37.5abc", 0, Sure::NotANumber, 37.3f},
        {"abc", 0, Sure::NotANumber, 37.3f},
        {"45.0", 0, Sure::Accept, 45.0f},
        {"45.1", 0, Sure::Confirm, 45.1f},
        {"29.9", 0, Sure::Confirm, 29.9f},
        {"99.5", 0, Sure::Confirm, 99.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CThresholdForm form(37.3f, 0);
        form.SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(form.OnSure(c.radio), c.sure);
        EXPECT_NEAR(form.Threshold(), c.threshold, 0.01f);
        if (c.sure == Sure::Accept) {
            EXPECT_EQ(form.Unit(), c.radio);
        }
    }
    CThresholdForm broken(37.3f, 0);
    broken.SetText(QStringLiteral("x"));
    // Text that is not a number cannot be converted, so the edit and the shown unit both stay as
    // they were and still match each other.
    broken.OnUnit(1);
    EXPECT_EQ(broken.Text(), QStringLiteral("x"));
    EXPECT_EQ(broken.ShownUnit(), 0);
}

} // namespace
