/*
 * Mixes the key into the state table once, then draws one keystream byte per data byte. The table
 * and both positions carry over, so blocks must be processed in stream order.
 */
#include "common/Rc4Stream.h"

#include <utility>

CRc4Stream::CRc4Stream(const QByteArray& key) {
    for (int n = 0; n < 256; ++n)
        m_state[n] = static_cast<uint8_t>(n);
    // The key length is a divisor below and must not be zero.
    if (key.isEmpty())
        return;
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        j = static_cast<uint8_t>(j + m_state[n] + static_cast<uint8_t>(key[n % key.size()]));
        std::swap(m_state[n], m_state[j]);
    }
}

void CRc4Stream::Process(char* data, qint64 size) {
    for (qint64 n = 0; n < size; ++n) {
        m_i = static_cast<uint8_t>(m_i + 1);
        m_j = static_cast<uint8_t>(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        data[n] = static_cast<char>(static_cast<uint8_t>(data[n]) ^ m_state[static_cast<uint8_t>(m_state[m_i] + m_state[m_j])]);
    }
}
