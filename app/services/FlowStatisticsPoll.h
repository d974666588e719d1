#pragma once

#include "common/WorkerThread.h"

#include <functional>
#include <mutex>

class IVideoChannel;

// The statistics poll thread: on every WM_FLOW_STAT_POLL (the main window's
// 5-second timer) it writes the pending people-flow rows of every channel
// into flowstatistics.db. The walk holds the flow mutex (g_mtxFlowPoll),
// under which the main window also replaces the device model, and the tree
// lock inside it, so it never meets a model being freed or a live object
// being replaced. A model without a name is not walked.
class CFlowStatisticsPoll {
public:
    // Writes one channel's pending rows (CVideoChannel::SaveStatistics).
    using SaveStatistics = std::function<void(IVideoChannel&)>;

    CFlowStatisticsPoll(std::mutex& flowMutex, SaveStatistics save);

    // False after Stop.
    bool PostPoll();
    // Ends the thread after what is queued; true when it ended within the time.
    bool Stop(int timeoutMs);

private:
    void Handle(CMessageEvent& message);
    void Poll();

    std::mutex& m_flowMutex;
    SaveStatistics m_save;
    CWorkerThread m_thread; // last: its thread starts after the rest exists
};
