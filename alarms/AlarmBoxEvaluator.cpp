/*
 * Decides at each poll which alarm outputs are on. Evaluate first releases expired inputs, then
 * ages the triggers, and only then looks at the new input bits. This order lets an input whose
 * hold time has just run out switch its outputs on again in the same poll. The state between polls
 * is the output mask plus an active flag, start time and trigger age per input.
 */
#include "alarms/AlarmBoxEvaluator.h"

#include "model/ScheduleMatch.h"

void CAlarmBoxEvaluator::Reset()
{
    m_outputs = 0;
    m_active.fill(false);
    m_activeSinceMs.fill(0);
    m_triggerAge.fill(kAgeCap);
}

bool CAlarmBoxEvaluator::IsInScheduleNow(const ALARMBOX_INPUT& input, int hhmm, int dayOfWeek)
{
    const int isoDay = dayOfWeek == 0 ? 7 : dayOfWeek; // 1 Monday .. 7 Sunday
    for (const SCHEDULE_ENTRY& entry : input.arming) {
        if (ScheduleMatch::DayMatches(entry.byDayCode, isoDay) &&
            ScheduleMatch::InWindow(entry.byStartHour, entry.byStartMinute, entry.byEndHour, entry.byEndMinute,
                                    hhmm / 100, hhmm % 100))
            return true;
    }
    return false;
}

uint8_t CAlarmBoxEvaluator::OutputMask(const ALARMBOX_INPUT& input)
{
    uint8_t mask = 0;
    for (int k = 0; k < kOutputs; ++k) {
        if (input.byOutput[k])
            mask |= uint8_t(1 << k);
    }
    return mask;
}

bool CAlarmBoxEvaluator::ReleaseExpired(std::span<const ALARMBOX_INPUT, kInputs> inputs, const Poll& poll)
{
    bool changed = false;
    for (int i = 0; i < kInputs; ++i) {
        // Strictly greater: with a hold of 5 seconds, the outputs are still on at exactly 5000 ms.
        // A new trigger restarts the time. The 64-bit product keeps long holds from overflowing.
        if (m_active[i] && poll.nowMs - m_activeSinceMs[i] > int64_t(inputs[i].nHoldSecs) * 1000) {
            m_outputs &= uint8_t(~OutputMask(inputs[i]));
            m_active[i] = false;
            changed = true;
        }
    }
    return changed;
}

void CAlarmBoxEvaluator::AgeTriggers(int pollSecs)
{
    // Stopping at the cap keeps the age from growing without bound on an idle input.
    for (int& age : m_triggerAge)
        age = age >= kAgeCap ? kAgeCap : age + pollSecs;
}

bool CAlarmBoxEvaluator::Trigger(const ALARMBOX_INPUT& input, int index, const Poll& poll)
{
    // With 2-second polls and an interval of 10, the age after a trigger runs 2, 4, 6, 8, 10, so a
    // steady input triggers again at the fifth poll.
    if (!(poll.inputBits & (1 << index)) || m_triggerAge[index] < poll.retriggerSecs ||
        !IsInScheduleNow(input, poll.hhmm, poll.dayOfWeek))
        return false;
    m_outputs |= OutputMask(input);
    m_active[index] = true;
    m_activeSinceMs[index] = poll.nowMs;
    m_triggerAge[index] = 0;
    return true;
}

CAlarmBoxEvaluator::Result CAlarmBoxEvaluator::Evaluate(std::span<const ALARMBOX_INPUT, kInputs> inputs,
                                                        const Poll& poll)
{
    Result result;
    result.outputsChanged = ReleaseExpired(inputs, poll);
    AgeTriggers(poll.pollSecs);
    // A value of -1 has every bit set, so going on would make all inputs look raised. Hold times
    // and ages have already advanced by now, even without an answer.
    if (poll.inputBits < 0)
        return result;
    for (int i = 0; i < kInputs; ++i) {
        if (Trigger(inputs[i], i, poll)) {
            result.triggered.push_back(i);
            result.outputsChanged = true;
        }
    }
    return result;
}
