/*
 * Opens, holds and closes one talk, with the SDK's opening calls on a worker thread and the link's
 * state on the GUI thread. Start copies the login into an Attempt and launches RunAttempt, which
 * queues its result to OnAttemptDone. Cancel can end the attempt first; raising m_generation then
 * makes a queued result stale. Shared holds the owner pointer under a mutex, so the worker and the
 * SDK's callback can tell whether the link still exists. Code that needs both locks takes Shared's
 * before the Attempt's.
 */
#include "app/services/TalkLink.h"

#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "video/VideoChannel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

// Held by the link and by its attempts, so a detached thread still finds a valid mutex after the
// link is gone.
struct CTalkLink::Shared {
    std::mutex mutex;
    CTalkLink* owner = nullptr; // null once the link is gone
};

// One opening: what it needs, copied on the GUI thread, and its stop flag.
struct CTalkLink::Attempt {
    std::shared_ptr<Shared> shared;
    int generation = 0;
    bool reconnect = false;
    bool withDevice = false; // a reconnect's form
    int audioDevice = -1;    // -1: the channel has no cell
    QByteArray address, user, password, name;
    uint16_t port = 0;
    int channel = 0;
    bool byDomain = false;
    int stream = -1;
    int retryMinMs = kRetryMinMs;
    int retryMaxMs = kRetryMaxMs;

    // Guards the fields below; those above are set before the thread starts and only read
    // afterwards.
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    bool done = false;
    int posted = -1; // a handle posted to the link and not yet taken
    bool postedWithDevice = false;
};

namespace {

void CloseTalk(int handle, bool withDevice) {
    // Error codes and -1 are not talks, so callers may pass a failed result straight in.
    if (handle <= 0)
        return;
    // A talk is stopped with the call that belongs to the form it was opened in.
    if (withDevice)
        RAVEL_ClientStopTalkEx(handle);
    else
        RAVEL_ClientStopTalk(handle);
}

} // namespace


CTalkLink::CTalkLink(ITalkView& view) : m_view(view), m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
    m_outputTimer.setSingleShot(true);
    connect(&m_outputTimer, &QTimer::timeout, this, [this] {
        if (m_channel && m_output >= 0)
            m_channel->SetAlarmOutput(m_output, 0);
    });
}

CTalkLink::~CTalkLink() {
    Cancel();
    if (m_handle > 0)
        Stop();
    // Taken only after the talk is stopped, since closing waits for callbacks that need this same
    // lock.
    std::lock_guard lock(m_shared->mutex);
    m_shared->owner = nullptr;
}

void CTalkLink::SetRetryWait(int minMs, int maxMs) {
    m_retryMinMs = minMs;
    // The random distribution needs a minimum no greater than its maximum: 3000 and 1000 become
    // 3000 and 3000.
    m_retryMaxMs = std::max(minMs, maxMs);
}

unsigned CTalkLink::ErrorText(int code) {
    switch (code) {
    case RAVEL_ERR_UNREACHABLE: return 215;
    case RAVEL_ERR_AUDIO_DEVICE: return 216;
    case RAVEL_ERR_LOGIN: return 217;
    case RAVEL_ERR_BUSY: return 219;
    default: return 218;
    }
}

bool CTalkLink::IsConnecting() const { return m_attempt != nullptr; }

void CTalkLink::Toggle(bool stopOnly, CVideoChannel* channel) {
    if (IsConnecting()) {
        Cancel();
        // Cancel leaves m_channel set, so its icon and connecting state can still be cleared here.
        if (m_channel) {
            m_view.BlinkTalkIcon(*m_channel, false);
            m_channel->SetTalkConnecting(false);
        }
        if (m_handle <= 0)
            m_channel = nullptr;
        return;
    }
    if (m_handle > 0)
        Stop();
    else if (!stopOnly)
        Start(channel, false);
}

void CTalkLink::Reset() {
    // Comes first so that no queued result can set the handle again after the reset.
    Cancel();
    m_handle = -1;
    m_channel = nullptr;
    m_output = -1;
    m_outputTimer.stop();
    m_view.SetTalkButton(false);
}

void CTalkLink::Start(CVideoChannel* channel, bool reconnect) {
    m_channel = channel;
    const CTermCamera* camera = channel ? channel->Camera() : nullptr;
    const CTermServer* server = camera ? camera->m_pServer : nullptr;
    // Without a camera, server or address there is nothing to call, and the link falls back to
    // idle.
    if (!server || server->m_strAddress.isEmpty()) {
        m_channel = nullptr;
        return;
    }
    auto attempt = std::make_shared<Attempt>();
    attempt->shared = m_shared;
    attempt->generation = ++m_generation;
    attempt->reconnect = reconnect;
    attempt->withDevice = m_withDevice;
    attempt->audioDevice = m_view.AudioDeviceOf(*channel);
    attempt->address = TextCodec::Encode(server->m_strAddress);
    attempt->user = TextCodec::Encode(server->m_strUser);
    attempt->password = TextCodec::Encode(server->m_strPassword);
    attempt->name = TextCodec::Encode(server->m_strName);
    attempt->port = server->m_wPort;
    attempt->channel = camera->m_nChannel;
    attempt->byDomain = server->m_bDomain != 0;
    attempt->stream = channel->StreamHandle();
    attempt->retryMinMs = m_retryMinMs;
    attempt->retryMaxMs = m_retryMaxMs;
    channel->SetTalkConnecting(true);
    m_view.BlinkTalkIcon(*channel, true);
    m_attempt = attempt;
    // The thread gets its own shared_ptr, which keeps the attempt alive if Cancel has to detach
    // it.
    m_thread = std::make_unique<std::thread>(&CTalkLink::RunAttempt, attempt);
}

// Sets the stop flag and waits a bounded time for the thread; one that is
// still inside the SDK is left to end alone. A handle it posted that the
// link has not taken is closed here.
void CTalkLink::Cancel() {
    std::shared_ptr<Attempt> attempt = std::move(m_attempt);
    if (!attempt)
        return;
    // An OnAttemptDone already in the event queue carries the old number and returns without
    // effect.
    ++m_generation;
    bool ended;
    {
        std::unique_lock lock(attempt->mutex);
        attempt->cancelled = true;
        attempt->wake.notify_all();
        // The wait releases the mutex, which the worker needs to see the flag and to set done.
        ended = attempt->wake.wait_for(lock, std::chrono::milliseconds(kJoinWaitMs), [&] { return attempt->done; });
    }
    // After done the thread only has to return, so the join is short. A late thread is detached
    // because destroying a joinable std::thread terminates the process.
    if (ended)
        m_thread->join();
    else
        m_thread->detach();
    m_thread.reset();
    int leftover;
    bool withDevice;
    {
        std::lock_guard lock(attempt->mutex);
        // Once cancelled is set the worker posts nothing more, so this value is final; the
        // exchange leaves -1 behind, and the handle is closed once.
        leftover = std::exchange(attempt->posted, -1);
        withDevice = attempt->postedWithDevice;
    }
    CloseTalk(leftover, withDevice);
}

// Keeps m_channel and the switched output, because OnLost reopens the talk on the same channel;
// Stop clears both afterwards.
void CTalkLink::CloseOpenTalk() {
    if (!m_channel)
        return;
    if (m_channel->TalkHandle() > 0)
        CloseTalk(m_channel->TalkHandle(), m_withDevice);
    else
        CloseTalk(m_handle, m_withDevice);
    m_channel->SetTalkHandle(-1);
    m_channel->SetTalkMode(0);
    m_handle = -1;
    m_view.SetTalkButton(false);
    m_view.ShowTalkIcon(*m_channel, false, false);
}

void CTalkLink::Stop() {
    if (!m_channel) {
        CloseTalk(m_handle, m_withDevice);
        m_handle = -1;
        return;
    }
    m_view.BlinkTalkIcon(*m_channel, false);
    m_channel->SetTalkConnecting(false);
    CloseOpenTalk();
    // Must run before m_channel is cleared, since the output is switched through it.
    SwitchOutput(false);
    m_channel = nullptr;
}

void CTalkLink::SwitchOutput(bool on) {
    // A reset still running from an earlier talk would otherwise switch off the output turned on
    // below.
    m_outputTimer.stop();
    if (!on) {
        if (m_channel && m_output >= 0)
            m_channel->SetAlarmOutput(m_output, 0);
        m_output = -1;
        return;
    }
    const CTermCamera* camera = m_channel->Camera();
    // Outputs 0 to 3 are accepted; with -1 or 4 nothing is switched.
    if (!camera || camera->m_nTalkOutput < 0 || camera->m_nTalkOutput > 3)
        return;
    m_output = camera->m_nTalkOutput;
    m_channel->SetAlarmOutput(m_output, 1);
    // The setting is in seconds and the timer in milliseconds, so 5 starts it with 5000.
    if (camera->m_nTalkOutputReset > 0)
        m_outputTimer.start(camera->m_nTalkOutputReset * 1000);
}

void CTalkLink::OnAttemptDone(int generation, int handle, bool withDevice) {
    if (generation != m_generation || !m_attempt)
        return; // cancelled: Cancel closed what it opened
    {
        // The lock ends before the join: the worker still needs this mutex to set done, and
        // joining while holding it would never return.
        std::lock_guard lock(m_attempt->mutex);
        m_attempt->posted = -1;
    }
    m_thread->join();
    m_thread.reset();
    m_attempt.reset();
    if (!m_channel) {
        CloseTalk(handle, withDevice);
        return;
    }
    CVideoChannel& channel = *m_channel;
    m_view.BlinkTalkIcon(channel, false);
    channel.SetTalkConnecting(false);
    // A negative handle is the SDK's error code and goes to the view unchanged, for example -104
    // for a busy server.
    if (handle < 0) {
        m_channel = nullptr;
        m_view.ShowTalkError(handle);
        return;
    }
    m_handle = handle;
    m_withDevice = withDevice;
    m_view.SetTalkButton(true);
    channel.SetTalkHandle(handle);
    channel.SetTalkMode(withDevice ? 1 : 0);
    m_view.ShowTalkIcon(channel, true, withDevice);
    m_view.OnTalkOpened();
    SwitchOutput(true);
}

// The server dropped the open talk: closed, then opened again in its form.
void CTalkLink::OnLost(int handle) {
    // The loss was queued, so the talk may have been stopped or replaced since; only the handle
    // that is still open counts.
    if (handle != m_handle || handle <= 0 || IsConnecting() || !m_channel)
        return;
    CloseOpenTalk();
    // m_withDevice still describes the lost talk, and Start copies it for the reconnect.
    Start(m_channel, true);
}

void CTalkLink::StatusCallback(int handle, int status, void* user) {
    if (status >= 0)
        return;
    auto* shared = static_cast<Shared*>(user);
    // The lock is held until the call is queued, so the destructor cannot clear the owner between
    // the test and the use. The work is only queued because closing inside the callback would wait
    // for the callback itself.
    std::lock_guard lock(shared->mutex);
    if (CTalkLink* owner = shared->owner)
        QMetaObject::invokeMethod(owner, [owner, handle] { owner->OnLost(handle); }, Qt::QueuedConnection);
}

void CTalkLink::RunAttempt(std::shared_ptr<Attempt> attempt) {
    Attempt& a = *attempt;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> retryWait(a.retryMinMs, a.retryMaxMs);
    const auto cancelled = [&a] {
        std::lock_guard lock(a.mutex);
        return a.cancelled;
    };
    // Stays in place when the attempt is cancelled before its first try; CloseTalk ignores it.
    int handle = RAVEL_ERR_UNREACHABLE;
    bool withDevice = false;
    while (!cancelled()) {
        QByteArray address = a.address;
        uint16_t port = a.port;
        // The address is looked up through the stream in each round, so a retry uses the current
        // answer.
        if (a.byDomain) {
            char resolved[64] = {};
            int resolvedPort = 0;
            if (!RAVEL_ClientGetServerAddress(a.stream, resolved, &resolvedPort)) {
                handle = RAVEL_ERR_UNREACHABLE;
                break;
            }
            // The length is bounded by the 64-byte buffer, even if no closing zero was written.
            address = QByteArray(resolved, static_cast<int>(qstrnlen(resolved, sizeof resolved)));
            port = static_cast<uint16_t>(resolvedPort);
        }
        void* user = a.shared.get();
        const auto openEx = [&] {
            return RAVEL_ClientStartTalkEx(address.constData(), a.channel, a.user.constData(), a.password.constData(),
                                           port, &CTalkLink::StatusCallback, user, a.audioDevice, kSampleRate, 0);
        };
        const auto openPlain = [&] {
            return RAVEL_ClientStartTalk(address.constData(), a.user.constData(), a.password.constData(), port,
                                         &CTalkLink::StatusCallback, user, kSampleRate, 0);
        };
        if (a.reconnect) {
            // A talk that had a device reopens in the plain form when its channel no longer has a
            // cell.
            withDevice = a.withDevice && a.audioDevice >= 0;
            handle = withDevice ? openEx() : openPlain();
        } else {
            // A first opening prefers the device form and falls back to the plain one. If both
            // fail, the plain form's code is the one reported.
            handle = a.audioDevice >= 0 ? openEx() : -1;
            withDevice = handle > 0;
            if (!withDevice)
                handle = openPlain();
        }
        // Only a reconnect tries again, and only for these two codes; a first opening reports its
        // failure at once.
        const bool retry = a.reconnect && (handle == RAVEL_ERR_UNREACHABLE || handle == RAVEL_ERR_BUSY);
        if (!retry)
            break;
        std::unique_lock lock(a.mutex);
        // A cancel ends the pause early, and the predicate also catches a flag set before the wait
        // began.
        a.wake.wait_for(lock, std::chrono::milliseconds(retryWait(random)), [&a] { return a.cancelled; });
    }
    bool orphaned = false;
    {
        // Both locks cover the decision and the posting, so either Cancel finds the posted handle
        // or this thread sees the cancel and closes the handle itself.
        std::lock_guard sharedLock(a.shared->mutex);
        std::lock_guard lock(a.mutex);
        orphaned = a.cancelled || !a.shared->owner;
        if (!orphaned) {
            a.posted = handle;
            a.postedWithDevice = withDevice;
            CTalkLink* owner = a.shared->owner;
            const int generation = a.generation;
            QMetaObject::invokeMethod(
                owner, [owner, generation, handle, withDevice] { owner->OnAttemptDone(generation, handle, withDevice); },
                Qt::QueuedConnection);
        }
    }
    // Closing waits for the talk's callbacks, which take the shared lock.
    if (orphaned)
        CloseTalk(handle, withDevice);
    // Set last, after any closing, so that Cancel's wait also covers the SDK's stop call.
    std::lock_guard lock(a.mutex);
    a.done = true;
    a.wake.notify_all();
}
