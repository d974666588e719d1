/*
 * Keeps the calls in a deque behind one mutex. Readers get copies, so a returned list does not
 * change while further calls arrive.
 */
#include "platform/sim/SimCallLog.h"

void CSimCallLog::Append(SimCall call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
    // Entries come in one at a time, so dropping one holds the limit.
    if (m_calls.size() > static_cast<size_t>(kCapacity))
        m_calls.pop_front();
}

// Takes no lock itself: the other Append locks the mutex, which is not recursive.
void CSimCallLog::Append(const char* function, QList<int> values) {
    SimCall call;
    call.function = QString::fromLatin1(function);
    call.values = std::move(values);
    Append(std::move(call));
}

QList<SimCall> CSimCallLog::Entries() const {
    std::lock_guard lock(m_mutex);
    return QList<SimCall>(m_calls.begin(), m_calls.end());
}

QList<SimCall> CSimCallLog::Calls(const QString& function) const {
    std::lock_guard lock(m_mutex);
    QList<SimCall> result;
    for (const SimCall& call : m_calls) {
        if (call.function == function)
            result.append(call);
    }
    return result;
}

void CSimCallLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}
