#pragma once

#include "common/Clock.h"
#include "model/ISecondTicks.h"
#include "platform/ravelink/Ravelink.h"

#include <cstdint>
#include <vector>

class CRecGroup;
class CTermCamera;
class CTermData;
class CTermServer;

// The main window's per-second walk over the device model: every camera
// that is not disabled gets one second of its live object's timed work
// (OnSecond of its channel's SecondTicks, else of its stream's), sub-groups
// before servers, in list order. Only the objects that want seconds are
// visited: the walk keeps them in that order and gathers them again from
// the tree when an idle object got work or objects came or went. Once the
// timed clock synchronisation is
// due (more than TIMESYNCHOURS x 3600 ticks, so every 14401 ticks with the
// default of 4 hours), the same walk sets the clock of every server with a
// connected channel to the local time of the injected clock. The clock is
// read once per walk and that time handed to every camera. GUI thread
// only; the camera SDK calls block the tick while they run, and their
// results are ignored.
class CDeviceWalk {
public:
    explicit CDeviceWalk(const IClock& clock = DefaultClock()) : m_clock(clock) {}

    // One tick of the main window's clock timer while a model exists.
    void OnSecondTick(const CRecGroup& tree);

    // Ticks since the start or the last synchronisation.
    int32_t Counter() const { return m_counter; }
    // The objects the last second visited.
    size_t Visited() const { return m_visited; }

private:
    bool SyncDue();
    void Gather(const CRecGroup& tree, bool syncTime);
    void GatherGroup(const CTermData& group, bool syncTime);
    void GatherServer(const CTermServer& server, bool syncTime);
    void SyncServerClock(const CTermServer& server) const;
    void TickWanting();

    const IClock& m_clock;
    int32_t m_counter = 0;
    SecondTime m_now; // read once per walk for every camera
    std::vector<ISecondTicks*> m_wanting; // in walk order
    uint64_t m_generation = 0;
    bool m_gathered = false;
    size_t m_visited = 0;
};
