#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CTermCamera;
class IClock;
struct MATRIX_PATROL_ITEM;

// One running matrix patrol: the camera by its server id and channel (a
// device-tree reload cannot leave it pointing at a deleted channel) and the
// entry to send next.
struct MATRIX_PATROL_RUN {
    int nServerId = 0;
    int nChannel = 0;
    int nIndex = 0;
};

// The matrix patrols of the video-matrix panel: each running camera switches
// its monitor through its patrol list, one entry at a time, on the shared
// one-second tick whose count is a multiple of the entry's interval. The
// tick counter starts at 1 and is never reset. Time comes from the clock:
// Poll runs every whole second that has passed. GUI thread only.
class CMatrixPatrol {
public:
    static constexpr int kTickMs = 1000;

    // A due entry: the camera gets its number as matrix camera number and
    // the switch pair is sent to it.
    struct SEND {
        int nServerId;
        int nChannel;
        int nCamera;
        bool operator==(const SEND&) const = default;
    };
    // The camera of a run, null when it is gone; whether it is shown in a cell.
    using FindCamera = std::function<CTermCamera*(int serverId, int channel)>;
    using IsShown = std::function<bool(const CTermCamera& camera)>;

    explicit CMatrixPatrol(const IClock& clock);

    // False when the camera patrols already or its list is empty.
    bool Start(const CTermCamera& camera, int serverId);
    // False when the camera did not patrol.
    bool Stop(int serverId, int channel);
    bool Runs(int serverId, int channel) const;
    // The device tree was rebuilt: every run ends.
    void Clear();
    // The one-second timer is needed while a run exists.
    bool TimerNeeded() const { return !m_runs.empty(); }

    // Every tick due by the clock, in order; what they send.
    std::vector<SEND> Poll(const FindCamera& find, const IsShown& shown);
    // One tick.
    std::vector<SEND> Tick(const FindCamera& find, const IsShown& shown);
    unsigned TickCount() const { return m_tick; }
    const std::vector<MATRIX_PATROL_RUN>& Runs() const { return m_runs; }

    // An entry's interval; a stored interval below 1 counts as 1.
    static int IntervalOf(const MATRIX_PATROL_ITEM& item);

private:
    const IClock& m_clock;
    std::vector<MATRIX_PATROL_RUN> m_runs;
    unsigned m_tick = 1;
    int64_t m_nextTickMs = 0;
};
