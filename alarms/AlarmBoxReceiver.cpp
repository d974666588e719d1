/*
 * Collects serial bytes in a fixed buffer and extracts input-state frames from them. Append adds
 * at the end and ParseReply consumes from the front, both under one mutex, so a frame split over
 * several chunks is completed by later calls.
 */
#include "alarms/AlarmBoxReceiver.h"

#include "alarms/AlarmBoxFrame.h"

#include <algorithm>
#include <cstring>

void CAlarmBoxReceiver::Append(const char* data, int length)
{
    if (!data || length <= 0)
        return;
    if (length > kCapacity) {
        data += length - kCapacity;
        length = kCapacity;
    }
    std::lock_guard lock(m_mutex);
    // With 1020 bytes held and 7 arriving, the 1020 are dropped. The chunk then fits, since its
    // length was capped above.
    if (m_count + length > kCapacity)
        m_count = 0;
    std::memcpy(m_buffer.data() + m_count, data, size_t(length));
    m_count += length;
}

void CAlarmBoxReceiver::Clear()
{
    std::lock_guard lock(m_mutex);
    m_count = 0;
}

bool CAlarmBoxReceiver::HasBytes() const
{
    return Count() > 0;
}

int CAlarmBoxReceiver::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

// The caller must hold m_mutex and pass a count no larger than m_count.
void CAlarmBoxReceiver::RemoveFront(int count)
{
    std::memmove(m_buffer.data(), m_buffer.data() + count, size_t(m_count - count));
    m_count -= count;
}

int CAlarmBoxReceiver::ParseReply(uint8_t address)
{
    using namespace AlarmBoxFrame;
    std::lock_guard lock(m_mutex);
    while (m_count > 0) {
        const uint8_t* begin = m_buffer.data();
        const uint8_t* end = begin + m_count;
        const uint8_t* start = std::find(begin, end, kStart);
        // Also covers a missing start byte, as find then returns end and the distance is 0.
        if (end - start < kSize)
            return -1;
        const uint8_t* frame = start;
        const bool valid = frame[1] == address && frame[2] == (kInputState & 0xFF) &&
                           frame[3] == (kInputState >> 8) && frame[6] == Checksum(frame);
        // Read before RemoveFront, which shifts the buffer under frame. The low byte comes first:
        // 01 02 gives 0x0201.
        const int bits = frame[4] | frame[5] << 8;
        RemoveFront(int(start - begin) + kSize);
        if (valid)
            return bits;
    }
    return -1;
}
