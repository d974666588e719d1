#pragma once

#include "platform/sim/SimPtz.h"
#include "platform/sim/SimRecorderConfig.h"

#include <cstdint>
#include <mutex>
#include <vector>

// A simulated network video recorder: it accepts its user, and its cameras'
// PTZ heads obey the recorder library's PTZ and preset commands (numbers of
// platform/hcnetsdk/HCNetSDK.h). Channels are numbered from the start
// channel. Safe to use from any thread.
class CSimRecorder {
public:
    // siteStartMs: the clock time the site started (scene time 0).
    CSimRecorder(const SimRecorderConfig& config, int64_t siteStartMs);

    const SimRecorderConfig& Config() const { return m_config; }
    const QString& Name() const { return m_config.name; }
    bool Answers(const QString& address, int port) const;
    bool IsReachable() const;
    bool CheckLogin(const QString& user, const QString& password) const;

    // 0 when done, else the library's error number.
    uint32_t PtzControl(int channel, uint32_t command, bool stop, uint32_t speed);
    uint32_t PtzPreset(int channel, uint32_t command, uint32_t preset);

    // ---- control ----
    void DropLink();
    void RestoreLink();
    SimPtzState PtzState(int channel) const;
    // Bit 0: auxiliary output 1 on, bit 1: output 2.
    int AuxOutputs(int channel) const;

private:
    // The head's index, or -1 for a channel the recorder does not have.
    int HeadIndex(int channel) const;
    int64_t SceneMs() const;
    uint32_t HeadCommand(int head, uint32_t command, bool stop, int speed);

    const SimRecorderConfig m_config;
    const int64_t m_siteStartMs;
    mutable std::mutex m_mutex;
    bool m_linkUp = true;
    mutable std::vector<CSimPtz> m_heads;
    std::vector<int> m_auxOutputs;
};
