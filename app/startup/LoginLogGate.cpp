/*
 * Limits the log entries for refused logins by remembering when each address was last logged.
 */
#include "app/startup/LoginLogGate.h"

bool CLoginLogGate::ShouldLog(const QString& address, bool accepted) {
    if (accepted)
        return true;
    const int64_t now = m_clock.MonotonicMs();
    std::lock_guard lock(m_lock);
    const auto found = m_lastLogged.constFind(address);
    // Suppressed refusals do not renew the time: after one logged at 0 ms, the next is logged from
    // 60000 ms on.
    if (found != m_lastLogged.cend() && now - *found < kQuietMs)
        return false;
    // A full table is emptied whole, so known addresses may be logged again early.
    if (found == m_lastLogged.cend() && m_lastLogged.size() >= kMaxAddresses)
        m_lastLogged.clear();
    m_lastLogged.insert(address, now);
    return true;
}
