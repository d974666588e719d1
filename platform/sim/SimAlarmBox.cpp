/*
 * Packs and parses the box's serial frames. Receive gathers bytes in m_pending, so a frame may
 * come in pieces or behind noise, and checks a candidate by building it again with Frame and
 * comparing all seven bytes. A query is answered from the bits last given to SetInputs.
 */
#include "platform/sim/SimAlarmBox.h"

namespace {
constexpr char kStart = char(0xF6);
constexpr int kFrameSize = 7;
constexpr int kMaxPending = 1024;
} // namespace

CSimAlarmBox::CSimAlarmBox(uint8_t address) : m_address(address) {}

QByteArray CSimAlarmBox::Frame(uint8_t address, uint16_t command, uint16_t data) {
    QByteArray frame(kFrameSize, 0);
    frame[0] = kStart;
    frame[1] = char(address);
    frame[2] = char(command & 0xFF);
    frame[3] = char(command >> 8);
    frame[4] = char(data & 0xFF);
    frame[5] = char(data >> 8);
    uint8_t sum = 0;
    // The start byte stays out of the sum: address 1, command 0x104A and data 0 give 01 + 4A + 10
    // + 00 + 00 = 5B.
    for (int i = 1; i <= 5; ++i)
        sum = uint8_t(sum + uint8_t(frame[i]));
    frame[6] = char(sum);
    return frame;
}

QByteArray CSimAlarmBox::Receive(const QByteArray& bytes) {
    m_pending.append(bytes);
    // Six bytes are the most an unfinished frame can have, so the kept tail can still grow into
    // one.
    if (m_pending.size() > kMaxPending)
        m_pending = m_pending.right(kFrameSize - 1);
    QByteArray answer;
    for (;;) {
        const qsizetype start = m_pending.indexOf(kStart);
        if (start < 0) {
            m_pending.clear();
            break;
        }
        if (m_pending.size() - start < kFrameSize) {
            m_pending.remove(0, start);
            break;
        }
        const QByteArray frame = m_pending.mid(start, kFrameSize);
        m_pending.remove(0, start + kFrameSize);
        const auto byte = [&](int i) { return uint8_t(frame[i]); };
        const uint16_t command = uint16_t(byte(2) | byte(3) << 8);
        if (byte(1) != m_address || Frame(byte(1), command, uint16_t(byte(4) | byte(5) << 8)) != frame)
            continue;
        if (command == kQueryInputs)
            answer.append(Frame(m_address, kInputState, m_inputs));
        else if (command == kSetOutputs)
            m_outputs = byte(4) & 0x0F;
    }
    return answer;
}
