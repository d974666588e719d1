#pragma once

#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimTimerThread.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// The library's stream relay: other clients connect to this computer and the
// relay checks their logins through the program's callbacks, on its own
// thread. A simulated client connects through ConnectClient.
class CRavelinkRelay {
public:
    static CRavelinkRelay& Instance();

    void Startup(const RELAY_SERVICE_CONFIG& config);
    // 0 when the relay runs; -1 without a Startup or while starts fail.
    int Start();
    // Control: while set, Start fails (the relay's port is taken).
    void FailStarts(bool fail);
    void Cleanup();
    bool IsRunning() const;
    RELAY_SERVICE_CONFIG Config() const;

    // A client logs in to channel `channelName` from `client`: the level the
    // login check gave (1-3; 1 without a check), 0 when refused, -1 when the
    // relay is not running. The connection callback hears of an accepted
    // client. Runs the callbacks on the relay's thread and waits for them.
    int ConnectClient(const QString& user, const QString& password, const QString& channelName,
                      const QString& client);
    // The client leaves; the connection callback hears of it.
    void DisconnectClient(const QString& user, const QString& channelName, const QString& client);
    // Clients connected; -1 when the relay is not running.
    int UserCount() const;

private:
    CRavelinkRelay() = default;
    // Runs the work on the relay's thread and gives its result; -1 when the
    // relay is not running or stops first.
    int RunOnRelayThread(std::function<int(const RELAY_SERVICE_CONFIG&)> work);

    mutable std::mutex m_mutex;
    bool m_configured = false;
    bool m_running = false;
    bool m_startsFail = false;
    int m_users = 0;
    RELAY_SERVICE_CONFIG m_config;
    std::unique_ptr<CSimTimerThread> m_thread;
};
