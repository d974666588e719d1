#include "alarms/AlarmBoxEvaluator.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Inputs = std::array<ALARMBOX_INPUT, CAlarmBoxEvaluator::kInputs>;

SCHEDULE_ENTRY Entry(int startHour, int startMinute, int endHour, int endMinute, int dayCode)
{
    SCHEDULE_ENTRY entry;
    entry.byStartHour = uint8_t(startHour);
    entry.byStartMinute = uint8_t(startMinute);
    entry.byEndHour = uint8_t(endHour);
    entry.byEndMinute = uint8_t(endMinute);
    entry.byDayCode = uint8_t(dayCode);
    return entry;
}

// Every input armed all day, holding 20 s, driving no output.
Inputs ArmedInputs()
{
    Inputs inputs;
    for (ALARMBOX_INPUT& input : inputs)
        input.arming[0] = SCHEDULE_ENTRY::WholeDay();
    return inputs;
}

// The poll at second n of a connection polling every 2 s at noon on a Monday.
CAlarmBoxEvaluator::Poll PollAt(int64_t seconds, int bits)
{
    CAlarmBoxEvaluator::Poll poll;
    poll.nowMs = seconds * 1000;
    poll.hhmm = 1200;
    poll.dayOfWeek = 1;
    poll.inputBits = bits;
    return poll;
}

// Day codes and the window's inclusive start and exclusive end.
TEST(AlarmBoxScheduleTest, EntriesMatchTheirDaysAndWindow)
{
    struct Case {
        SCHEDULE_ENTRY entry;
        int hhmm;
        int dayOfWeek; // 0 Sunday
        bool in;
    };
    const Case cases[] = {
        {Entry(8, 0, 18, 0, 9), 800, 3, true},
        {Entry(8, 0, 18, 0, 9), 1759, 3, true},
        {Entry(8, 0, 18, 0, 9), 1800, 3, false},
        {Entry(8, 0, 18, 0, 9), 759, 3, false},
        {Entry(0, 0, 23, 59, 0), 1000, 1, true},   // Monday
        {Entry(0, 0, 23, 59, 0), 1000, 2, false},
        {Entry(0, 0, 23, 59, 5), 1000, 6, true},   // Saturday
        {Entry(0, 0, 23, 59, 6), 1000, 0, true},   // Sunday
        {Entry(0, 0, 23, 59, 6), 1000, 1, false},
        {Entry(0, 0, 23, 59, 7), 1000, 5, true},   // Monday to Friday
        {Entry(0, 0, 23, 59, 7), 1000, 6, false},
        {Entry(0, 0, 23, 59, 8), 1000, 0, true},   // weekend
        {Entry(0, 0, 23, 59, 8), 1000, 5, false},
        {Entry(0, 0, 23, 59, 10), 1000, 3, false}, // switched off
        {Entry(0, 0, 23, 59, 11), 1000, 3, false}, // unknown code
        {Entry(18, 0, 8, 0, 9), 2000, 3, false},   // end before start
        {Entry(8, 0, 8, 0, 9), 800, 3, false},     // empty window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.entry.byDayCode) << " at " << c.hhmm << " day " << c.dayOfWeek);
        ALARMBOX_INPUT input;
        input.arming[6] = c.entry; // any of the seven entries counts
        EXPECT_EQ(CAlarmBoxEvaluator::IsInScheduleNow(input, c.hhmm, c.dayOfWeek), c.in);
    }
}

// An input that stays on triggers at the first evaluated poll, then every
// re-trigger interval counted in whole polls (poll 2 s, re-trigger 10 s:
// every fifth poll); one whose entries are all off or whose bit is clear
// never does. Re-trigger intervals beyond five minutes trigger too.
TEST(AlarmBoxEvaluatorTest, InputThatStaysOnRetriggersEveryRetriggerInterval)
{
    struct Case {
        int pollSecs;
        int retriggerSecs;
        int polls;
        std::vector<int> triggeredAt;
    };
    const Case cases[] = {
        {2, 10, 12, {1, 6, 11}},
        {2, 0, 3, {1, 2, 3}},
        {60, 600, 22, {1, 11, 21}},
        {1, 3600, 3601, {1, 3601}},
    };
    Inputs inputs = ArmedInputs();
    for (SCHEDULE_ENTRY& entry : inputs[2].arming)
        entry = SCHEDULE_ENTRY::Off();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pollSecs << " / " << c.retriggerSecs);
        CAlarmBoxEvaluator evaluator;
        std::vector<int> triggeredAt;
        for (int n = 1; n <= c.polls; ++n) {
            CAlarmBoxEvaluator::Poll poll = PollAt(int64_t(c.pollSecs) * n, 0b0101);
            poll.pollSecs = c.pollSecs;
            poll.retriggerSecs = c.retriggerSecs;
            for (const int input : evaluator.Evaluate(inputs, poll).triggered) {
                EXPECT_EQ(input, 0);
                triggeredAt.push_back(n);
            }
        }
        EXPECT_EQ(triggeredAt, c.triggeredAt);
    }
}

// Outputs: a trigger switches on the input's outputs; after its hold time
// (strictly exceeded, checked at each poll, replies or not) they go off,
// also when another input driving the same output still holds it.
TEST(AlarmBoxEvaluatorTest, HoldTimesReleaseTheSharedOutputBits)
{
    Inputs inputs = ArmedInputs();
    inputs[0].nHoldSecs = 3;
    inputs[0].byOutput[0] = 1;
    inputs[0].byOutput[2] = 1;
    inputs[1].nHoldSecs = 100;
    inputs[1].byOutput[2] = 1;
    inputs[1].byOutput[3] = 1;
    struct Step {
        int64_t second;
        int bits;
        std::vector<int> triggered;
        bool changed;
        uint8_t outputs;
    };
    const Step steps[] = {
        {2, 0b01, {0}, true, 0b0101},
        {4, 0b10, {1}, true, 0b1101},
        {5, -1, {}, false, 0b1101},  // no reply; 3 s held, not more
        {6, -1, {}, true, 0b1000},   // input 1 releases outputs 1 and 3, input 2 loses output 3 too
        {8, 0, {}, false, 0b1000},
    };
    CAlarmBoxEvaluator evaluator;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.second);
        const auto result = evaluator.Evaluate(inputs, PollAt(step.second, step.bits));
        EXPECT_EQ(result.triggered, step.triggered);
        EXPECT_EQ(result.outputsChanged, step.changed);
        EXPECT_EQ(evaluator.Outputs(), step.outputs);
    }
    evaluator.Reset();
    EXPECT_EQ(evaluator.Outputs(), 0);
    EXPECT_EQ(evaluator.Evaluate(inputs, PollAt(10, 0b10)).triggered, std::vector<int>{1}); // ages back at the cap
}

} // namespace
