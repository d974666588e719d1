#pragma once

#include "common/WorkerThread.h"

#include <functional>

class IVideoChannel;

// The main window's channel worker: once a channel has linked, it sets up
// the channel's temperature link, which would block the GUI thread. It
// finds the channel under the tree lock, only while the process tree still
// holds it, takes the set-up there and runs it after letting the lock go
// (the set-up waits on the camera); whatever the set-up throws is dropped
// and the worker goes on. Only WM_CHANNEL_WORKER_QUIT ends it (any other message number,
// WM_QUIT included, is ignored). Its queue exists from construction on, so
// it is ready as soon as it is made.
class CChannelWorker {
public:
    // Called under the tree lock with a channel of the tree: the opening of
    // its temperature link, run once the lock is let go; the channel stays
    // alive until it ran (CTemperatureLink::DeferOpen).
    using OpenTemperatureLink = std::function<std::function<void()>(IVideoChannel&)>;

    explicit CChannelWorker(OpenTemperatureLink open);

    // WM_CHANNEL_WORKER_LINKED for the channel; false after the worker quit.
    bool PostLinked(IVideoChannel* channel);
    // Posts any message (thread messages of the worker).
    bool Post(uint32_t message, intptr_t wParam = 0) { return m_thread.Post(message, wParam); }
    // Shutdown: WM_CHANNEL_WORKER_QUIT, then a wait of at most timeoutMs;
    // true when the worker has ended.
    bool Stop(int timeoutMs);

private:
    void Handle(CMessageEvent& message);
    void OnLinked(IVideoChannel* channel);

    OpenTemperatureLink m_open;
    CWorkerThread m_thread; // last: its thread starts after the rest exists
};
