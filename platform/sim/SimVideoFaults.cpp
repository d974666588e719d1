/*
 * Stores for each channel the time until which it counts as lost or covered. FaultAt compares that
 * with the caller's time, so a fault lapses without a timer.
 */
#include "platform/sim/SimVideoFaults.h"

#include "platform/ravelink/Ravelink.h"

#include <limits>

namespace {
constexpr int64_t kNever = std::numeric_limits<int64_t>::min();
}

CSimVideoFaults::CSimVideoFaults(int channels) : m_lostUntilMs(channels, kNever), m_coveredUntilMs(channels, kNever) {}

void CSimVideoFaults::OnEvent(int type, int value, int64_t nowMs) {
    if (type != RAVEL_EVENT_VIDEO_LOSS && type != RAVEL_EVENT_COVER)
        return;
    std::lock_guard lock(m_mutex);
    auto& until = type == RAVEL_EVENT_VIDEO_LOSS ? m_lostUntilMs : m_coveredUntilMs;
    for (size_t channel = 0; channel < until.size(); ++channel) {
        // Bit n stands for channel n: a value of 5 marks channels 0 and 2 and clears channel 1.
        // The check against 32 avoids an undefined shift, so higher channels are cleared by such
        // an event.
        const bool named = channel < 32 && (static_cast<uint32_t>(value) >> channel & 1) != 0;
        until[channel] = named ? nowMs + kHoldMs : kNever;
    }
}

SimVideoFault CSimVideoFaults::FaultAt(int channel, int64_t nowMs) const {
    std::lock_guard lock(m_mutex);
    if (channel < 0 || channel >= static_cast<int>(m_lostUntilMs.size()))
        return SimVideoFault::None;
    // Loss is tested first and so wins when a channel is both lost and covered.
    if (nowMs < m_lostUntilMs[channel])
        return SimVideoFault::Lost;
    if (nowMs < m_coveredUntilMs[channel])
        return SimVideoFault::Covered;
    return SimVideoFault::None;
}
