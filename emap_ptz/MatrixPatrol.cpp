/*
 * Steps through the matrix patrol lists of running cameras and returns the switches that are due.
 * Start and Stop keep the list of runs; Poll compares the clock with the next tick time and calls
 * Tick once for each tick that has passed. All runs share one tick counter, and each keeps its own
 * place in its list.
 */
#include "emap_ptz/MatrixPatrol.h"

#include "common/Clock.h"
#include "model/MatrixPatrolItem.h"
#include "model/TermCamera.h"

#include <algorithm>

CMatrixPatrol::CMatrixPatrol(const IClock& clock) : m_clock(clock)
{
}

bool CMatrixPatrol::Start(const CTermCamera& camera, int serverId)
{
    if (camera.m_arrMatrixPatrol.empty() || Runs(serverId, camera.m_nChannel))
        return false;
    // Only the first run sets the tick time; later ones join the rhythm already going.
    if (m_runs.empty())
        m_nextTickMs = m_clock.MonotonicMs() + kTickMs;
    m_runs.push_back({serverId, camera.m_nChannel, 0});
    return true;
}

bool CMatrixPatrol::Stop(int serverId, int channel)
{
    const auto removed = std::erase_if(m_runs, [&](const MATRIX_PATROL_RUN& run) {
        return run.nServerId == serverId && run.nChannel == channel;
    });
    return removed > 0;
}

bool CMatrixPatrol::Runs(int serverId, int channel) const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [&](const MATRIX_PATROL_RUN& run) {
        return run.nServerId == serverId && run.nChannel == channel;
    });
}

void CMatrixPatrol::Clear()
{
    m_runs.clear();
}

std::vector<CMatrixPatrol::SEND> CMatrixPatrol::Poll(const FindCamera& find, const IsShown& shown)
{
    std::vector<SEND> sends;
    const int64_t now = m_clock.MonotonicMs();
    // A late call makes up missed ticks, so one result can hold several sends for a camera.
    while (!m_runs.empty() && now >= m_nextTickMs) {
        for (const SEND& send : Tick(find, shown))
            sends.push_back(send);
        m_nextTickMs += kTickMs;
    }
    return sends;
}

std::vector<CMatrixPatrol::SEND> CMatrixPatrol::Tick(const FindCamera& find, const IsShown& shown)
{
    std::vector<SEND> sends;
    for (MATRIX_PATROL_RUN& run : m_runs) {
        const CTermCamera* camera = find(run.nServerId, run.nChannel);
        if (!camera || camera->m_arrMatrixPatrol.empty())
            continue;
        const int count = static_cast<int>(camera->m_arrMatrixPatrol.size());
        // Wraps after the last entry, and also recovers when the list has become shorter.
        if (run.nIndex < 0 || run.nIndex >= count)
            run.nIndex = 0;
        // A camera not shown keeps its place and sends nothing.
        if (!shown(*camera))
            continue;
        const MATRIX_PATROL_ITEM& item = camera->m_arrMatrixPatrol[static_cast<size_t>(run.nIndex)];
        // Interval 5 is due at counts 0, 5 and 10, not five ticks after the previous send.
        if (m_tick % static_cast<unsigned>(IntervalOf(item)) != 0)
            continue;
        sends.push_back({run.nServerId, run.nChannel, item.nCamera});
        ++run.nIndex;
    }
    ++m_tick;
    return sends;
}

int CMatrixPatrol::IntervalOf(const MATRIX_PATROL_ITEM& item)
{
    // At least 1, since the result is used as a divisor.
    return std::max(item.nIntervalSecs, 1);
}
