/*
 * Hands linked channels from the posting thread to a worker thread as messages carrying the bare
 * channel pointer. Handle sorts the messages there, and OnLinked does the slow set-up.
 */
#include "app/tree/ChannelWorker.h"

#include "app/mainwindow/ZandrelMessages.h"
#include "model/RecGroup.h"

#include <mutex>

CChannelWorker::CChannelWorker(OpenTemperatureLink open)
    : m_open(std::move(open)), m_thread([this](CMessageEvent& message) { Handle(message); }) {}

bool CChannelWorker::PostLinked(IVideoChannel* channel) {
    return m_thread.Post(WM_CHANNEL_WORKER_LINKED, reinterpret_cast<intptr_t>(channel));
}

bool CChannelWorker::Stop(int timeoutMs) {
    m_thread.Post(WM_CHANNEL_WORKER_QUIT);
    return m_thread.Join(timeoutMs);
}

void CChannelWorker::Handle(CMessageEvent& message) {
    if (message.Message() == WM_CHANNEL_WORKER_LINKED)
        OnLinked(reinterpret_cast<IVideoChannel*>(message.WParam()));
    else if (message.Message() == WM_CHANNEL_WORKER_QUIT)
        m_thread.Quit();
}

void CChannelWorker::OnLinked(IVideoChannel* channel) {
    std::function<void()> open;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        // The channel may have left the tree since it was posted, so the pointer is only looked up
        // here and dereferenced after the tree has confirmed it.
        if (!g_pRecGroup || !g_pRecGroup->HasChannel(channel))
            return;
        open = m_open(*channel);
    }
    try {
        // The factory may return an empty function, which means that there is nothing to open.
        if (open)
            open();
    } catch (...) {
        // A failed set-up leaves the channel without its temperature link.
    }
}
