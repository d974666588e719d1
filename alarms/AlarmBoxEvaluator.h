#pragma once

#include "model/AlarmBoxInput.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// What one connection to an alarm box remembers between polls, and the rules
// of one poll: hold times switch the outputs of an input off again, an input
// in its weekly schedule whose bit is set triggers when its last trigger is
// at least the re-trigger interval ago (counted in whole poll intervals), and
// a trigger switches on the outputs the input drives. An output is one bit
// for all inputs: any input that releases it switches it off.
class CAlarmBoxEvaluator {
public:
    static constexpr int kInputs = 16;
    static constexpr int kOutputs = 4;
    // Seconds; no shorter than the longest re-trigger interval, so that an
    // input with any allowed interval triggers at its first poll.
    static constexpr int kAgeCap = 3600;

    struct Poll {
        int64_t nowMs = 0;      // monotonic
        int hhmm = 0;           // local time, hour x 100 + minute
        int dayOfWeek = 0;      // 0 Sunday .. 6 Saturday
        int pollSecs = 2;
        int retriggerSecs = 10;
        int inputBits = -1;     // the box's answer, -1 when none was read
    };
    struct Result {
        std::vector<int> triggered; // input indexes, ascending
        bool outputsChanged = false;
    };

    CAlarmBoxEvaluator() { Reset(); }

    // A new connection: outputs off, every input inactive, every trigger age
    // at the cap.
    void Reset();
    Result Evaluate(std::span<const ALARMBOX_INPUT, kInputs> inputs, const Poll& poll);
    uint8_t Outputs() const { return m_outputs; }

    // One of the input's seven schedule entries covers the moment.
    static bool IsInScheduleNow(const ALARMBOX_INPUT& input, int hhmm, int dayOfWeek);

private:
    bool ReleaseExpired(std::span<const ALARMBOX_INPUT, kInputs> inputs, const Poll& poll);
    void AgeTriggers(int pollSecs);
    bool Trigger(const ALARMBOX_INPUT& input, int index, const Poll& poll);
    static uint8_t OutputMask(const ALARMBOX_INPUT& input);

    uint8_t m_outputs = 0;
    std::array<bool, kInputs> m_active{};
    std::array<int64_t, kInputs> m_activeSinceMs{};
    std::array<int, kInputs> m_triggerAge{};
};
