/*
 * Turns commands and alarm events into recording reasons per channel and writes the painted
 * pictures into the store. SetCommanded and OnEvent note a flag or an end time; the next Tick
 * works out the reasons from them and has Record open, change or close the file. When either
 * returns true, the caller must begin calling Tick and go on until it returns false. One mutex
 * guards all state and stays locked while frames are painted and written, so the contentOf
 * callback must not call back into the recorder.
 */
#include "platform/sim/SimServerRecorder.h"

#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimRecording.h"

namespace {

// Indexed by the slot that AlarmSlot returns, in the order of alarmUntilMs. The values are
// separate bits, so they combine with kCommandReason: motion on a commanded channel gives 4 | 64 =
// 68.
constexpr int kAlarmReasons[4] = {4, 8, 16, 32};

// The alarm slot of an event type, or -1.
int AlarmSlot(int type) {
    switch (type) {
    case RAVEL_EVENT_MOTION: return 0;
    case RAVEL_EVENT_ALARM_INPUT: return 1;
    case RAVEL_EVENT_VIDEO_LOSS: return 2;
    case RAVEL_EVENT_COVER: return 3;
    default: return -1;
    }
}

} // namespace

CSimServerRecorder::CSimServerRecorder(CSimRecordStore& store, std::vector<Channel> channels, bool audio)
    : m_store(store), m_audio(audio) {
    m_channels.resize(channels.size());
    for (size_t i = 0; i < channels.size(); ++i)
        m_channels[i].channel = channels[i];
}

CSimServerRecorder::~CSimServerRecorder() {
    Stop();
}

// Needs m_mutex held. Setting m_ticking here means that only the first caller is told to start the
// ticks, so two series cannot run side by side.
bool CSimServerRecorder::StartTicks() {
    if (m_ticking || m_stopped)
        return false;
    m_ticking = true;
    return true;
}

bool CSimServerRecorder::SetCommanded(int channel, bool on, int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
        return false;
    ChannelState& state = m_channels[channel];
    state.commanded = on;
    // A channel switched off during an alarm hold keeps its file here; the next Tick sees the
    // changed reasons and begins a new one.
    if (ReasonsOf(state, nowMs) == 0) {
        state.recording.reset();
        state.painter.reset();
    }
    return on && StartTicks();
}

bool CSimServerRecorder::OnEvent(int type, int value, int64_t nowMs) {
    const int slot = AlarmSlot(type);
    if (slot < 0)
        return false;
    std::lock_guard lock(m_mutex);
    bool named = false;
    // Bit i of value names channel i: 5 names channels 0 and 2. The limit of 32 keeps the shift
    // within the width of the value.
    for (size_t channel = 0; channel < m_channels.size() && channel < 32; ++channel) {
        if ((static_cast<uint32_t>(value) >> channel & 1) == 0)
            continue;
        // A repeated event restarts the hold: events at 10000 and 20000 ms hold until 50000.
        m_channels[channel].alarmUntilMs[slot] = nowMs + kAlarmHoldMs;
        named = true;
    }
    return named && StartTicks();
}

int CSimServerRecorder::ReasonsOf(const ChannelState& state, int64_t nowMs) const {
    int reasons = state.commanded ? kCommandReason : 0;
    for (size_t slot = 0; slot < state.alarmUntilMs.size(); ++slot) {
        if (nowMs < state.alarmUntilMs[slot])
            reasons |= kAlarmReasons[slot];
    }
    return reasons;
}

int CSimServerRecorder::Reasons(int channel, int64_t nowMs) const {
    std::lock_guard lock(m_mutex);
    if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
        return 0;
    return ReasonsOf(m_channels[channel], nowMs);
}

bool CSimServerRecorder::Tick(int64_t nowMs, const QDateTime& time, const ContentOf& contentOf) {
    std::lock_guard lock(m_mutex);
    if (m_stopped) {
        m_ticking = false;
        return false;
    }
    bool recording = false;
    for (size_t channel = 0; channel < m_channels.size(); ++channel) {
        const int reasons = ReasonsOf(m_channels[channel], nowMs);
        Record(static_cast<int>(channel), reasons, time, contentOf);
        recording = recording || reasons != 0;
    }
    // Cleared under the same lock that OnEvent takes, so an event just after the last tick starts
    // a new series.
    m_ticking = recording;
    return recording;
}

void CSimServerRecorder::Record(int channel, int reasons, const QDateTime& time, const ContentOf& contentOf) {
    ChannelState& state = m_channels[channel];
    auto& recording = state.recording;
    // The file's age is measured on the device clock, which can be set; a clock set back before
    // the file's start also begins a new file.
    if (recording && (recording->Reasons() != reasons || recording->Started().msecsTo(time) >= kFileMs ||
                      time < recording->Started()))
        recording.reset();
    if (reasons == 0) {
        state.painter.reset();
        return;
    }
    if (!recording) {
        CSimRecording::Stream stream;
        if (!state.painter)
            state.painter = std::make_unique<CFramePainter>(state.channel.size, channel, state.channel.scene,
                                                            state.channel.twin);
        stream.size = state.painter->Size();
        stream.frameRate = kFrameRate;
        stream.audio = m_audio;
        recording = std::make_unique<CSimRecording>(m_store, channel, reasons, stream);
        // After a failed open the reasons still stand, so the next tick tries again.
        if (!recording->Open(time)) {
            recording.reset();
            return;
        }
    }
    recording->WriteFrame(state.painter->Paint(contentOf(channel)), time);
}

void CSimServerRecorder::Stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    for (ChannelState& state : m_channels) {
        state.recording.reset();
        state.painter.reset();
    }
}
