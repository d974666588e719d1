/*
 * Simulates the stream relay as a single shared object whose login and connection callbacks run on
 * a timer thread. Startup stores the configuration, Start creates the thread, and ConnectClient
 * and DisconnectClient send their work through RunOnRelayThread, which blocks until the callbacks
 * have answered. One mutex guards the configuration, flags, thread pointer and user count; it is
 * not held while callbacks run.
 */
#include "platform/ravelink/RavelinkRelay.h"

#include "common/TextCodec.h"

#include <future>

CRavelinkRelay& CRavelinkRelay::Instance() {
    static CRavelinkRelay relay;
    return relay;
}

void CRavelinkRelay::Startup(const RELAY_SERVICE_CONFIG& config) {
    std::lock_guard lock(m_mutex);
    m_config = config;
    m_configured = true;
}

int CRavelinkRelay::Start() {
    std::lock_guard lock(m_mutex);
    // The failure switch is tested before anything changes, so a failed Start leaves an already
    // running relay running.
    if (!m_configured || m_startsFail)
        return -1;
    // A repeated Start keeps the existing thread and the user count.
    if (!m_thread)
        m_thread = std::make_unique<CSimTimerThread>();
    m_running = true;
    return 0;
}

void CRavelinkRelay::FailStarts(bool fail) {
    std::lock_guard lock(m_mutex);
    m_startsFail = fail;
}

void CRavelinkRelay::Cleanup() {
    std::unique_ptr<CSimTimerThread> thread;
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        m_configured = false;
        m_users = 0;
        m_config = RELAY_SERVICE_CONFIG();
        // The thread is moved out because joining under m_mutex could deadlock: a callback still
        // running may call Config or IsRunning, which need the same lock.
        thread = std::move(m_thread);
    }
    // joined here, outside the lock
}

bool CRavelinkRelay::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

RELAY_SERVICE_CONFIG CRavelinkRelay::Config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

int CRavelinkRelay::UserCount() const {
    std::lock_guard lock(m_mutex);
    return m_running ? m_users : -1;
}

// Blocks the caller, so a relay callback must not get here through ConnectClient or
// DisconnectClient: the thread would wait for itself.
int CRavelinkRelay::RunOnRelayThread(std::function<int(const RELAY_SERVICE_CONFIG&)> work) {
    // A promise cannot be copied, so the posted lambda shares it through a pointer.
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> answer = result->get_future();
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return -1;
        // The configuration is copied at posting time, so a later Startup or Cleanup does not
        // change what this work sees.
        m_thread->Post(this, 0, [config = m_config, work = std::move(work), result] {
            result->set_value(work(config));
        });
    }
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return -1; // the relay was cleaned up before the work ran
    }
}

int CRavelinkRelay::ConnectClient(const QString& user, const QString& password, const QString& channelName,
                                  const QString& client) {
    // Capturing by reference works because this call waits for the answer while the arguments are
    // still alive.
    const int level = RunOnRelayThread([&](const RELAY_SERVICE_CONFIG& config) {
        const QByteArray userText = TextCodec::Encode(user);
        const QByteArray passwordText = TextCodec::Encode(password);
        const int result =
            config.loginCheck ? config.loginCheck(0, userText.constData(), passwordText.constData()) : 1;
        if (result > 0 && config.connectionLog) {
            config.connectionLog(TextCodec::Encode(channelName).constData(), 0, 1,
                                 TextCodec::Encode(client).constData(), userText.constData(),
                                 passwordText.constData());
        }
        return result;
    });
    if (level > 0) {
        std::lock_guard lock(m_mutex);
        ++m_users;
    }
    return level;
}

void CRavelinkRelay::DisconnectClient(const QString& user, const QString& channelName, const QString& client) {
    const int left = RunOnRelayThread([&](const RELAY_SERVICE_CONFIG& config) {
        if (config.connectionLog) {
            config.connectionLog(TextCodec::Encode(channelName).constData(), 0, 0,
                                 TextCodec::Encode(client).constData(), TextCodec::Encode(user).constData(), "");
        }
        return 1;
    });
    // The count drops when the work ran, and stops at zero if more clients leave than were
    // counted.
    std::lock_guard lock(m_mutex);
    if (left > 0 && m_users > 0)
        --m_users;
}
