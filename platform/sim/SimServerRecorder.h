#pragma once

#include "platform/sim/FramePainter.h"
#include "platform/sim/SimRecordStore.h"

#include <QDateTime>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CSimRecording;
class CThermalScene;

// A server's own recording into its store. A channel records while server
// recording is on for it (reason 64) and for kAlarmHoldMs after an alarm
// event that names it: motion (4), alarm input i for channel i (8), video
// loss (16), cover (32). A new file begins when the reasons change and
// after kFileMs. Tick() writes one frame of every recording channel; the
// server calls it kFrameRate times a second for as long as it returns true.
// Thread-safe.
class CSimServerRecorder {
public:
    static constexpr int kCommandReason = 64;
    static constexpr int kAlarmHoldMs = 30000;
    static constexpr int kFileMs = 5 * 60 * 1000;
    static constexpr int kFrameRate = 2;

    struct Channel {
        QSize size;
        const CThermalScene* scene = nullptr; // a thermal channel's field
        const CThermalScene* twin = nullptr;  // the field a visible channel shows people of
    };
    // What a channel shows now.
    using ContentOf = std::function<CFramePainter::Content(int channel)>;

    CSimServerRecorder(CSimRecordStore& store, std::vector<Channel> channels, bool audio);
    ~CSimServerRecorder();
    CSimServerRecorder(const CSimServerRecorder&) = delete;
    CSimServerRecorder& operator=(const CSimServerRecorder&) = delete;

    // Each returns true when the caller must start the ticks. A channel that
    // no longer records closes its recording at once.
    bool SetCommanded(int channel, bool on, int64_t nowMs);
    bool OnEvent(int type, int value, int64_t nowMs);
    int Reasons(int channel, int64_t nowMs) const;

    // Writes a frame of every recording channel; false when nothing records
    // any more (the ticks end).
    bool Tick(int64_t nowMs, const QDateTime& time, const ContentOf& contentOf);
    // Closes every recording; nothing records after it.
    void Stop();

private:
    struct ChannelState {
        Channel channel;
        bool commanded = false;
        std::array<int64_t, 4> alarmUntilMs{}; // motion, input, loss, cover
        std::unique_ptr<CFramePainter> painter;
        std::unique_ptr<CSimRecording> recording;
    };

    int ReasonsOf(const ChannelState& state, int64_t nowMs) const;
    bool StartTicks();
    void Record(int channel, int reasons, const QDateTime& time, const ContentOf& contentOf);

    CSimRecordStore& m_store;
    const bool m_audio;
    mutable std::mutex m_mutex;
    std::vector<ChannelState> m_channels;
    bool m_ticking = false;
    bool m_stopped = false;
};
