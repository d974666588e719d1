#pragma once

#include "common/Clock.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <mutex>

// Keeps a client that guesses passwords from filling the log: a refused
// login from an address is logged at most once a minute; accepted logins
// always are. Thread-safe (the service calls from a thread per client).
class CLoginLogGate {
public:
    static constexpr int64_t kQuietMs = 60000;
    static constexpr int kMaxAddresses = 4096;

    explicit CLoginLogGate(IClock& clock = DefaultClock()) : m_clock(clock) {}

    bool ShouldLog(const QString& address, bool accepted);

private:
    IClock& m_clock;
    std::mutex m_lock;
    QHash<QString, int64_t> m_lastLogged;
};
