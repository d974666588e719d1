#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// The RC4 stream cipher: one keystream that runs on across every Process
// call, so a file can be handled in blocks. Enciphering and deciphering are
// the same operation.
class CRc4Stream {
public:
    explicit CRc4Stream(const QByteArray& key);

    void Process(char* data, qint64 size);
    void Process(QByteArray& data) { Process(data.data(), data.size()); }

private:
    std::array<uint8_t, 256> m_state{};
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};
