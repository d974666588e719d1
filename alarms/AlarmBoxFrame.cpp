/*
 * Assembles the box's fixed-size frames and computes the checksum that both sending and receiving
 * rely on.
 */
#include "alarms/AlarmBoxFrame.h"

namespace AlarmBoxFrame {

uint8_t Checksum(const uint8_t* frame)
{
    uint8_t sum = 0;
    for (int i = 1; i <= 5; ++i)
        sum = uint8_t(sum + frame[i]);
    return sum;
}

Bytes Build(uint8_t address, uint16_t command, uint16_t data)
{
    // Build(1, kSetOutputs, 3) gives F6 01 44 10 03 00 and the checksum 58, all in hex, switching
    // on outputs 1 and 2.
    const uint8_t frame[kSize] = {kStart,
                                  address,
                                  uint8_t(command & 0xFF),
                                  uint8_t(command >> 8),
                                  uint8_t(data & 0xFF),
                                  uint8_t(data >> 8),
                                  0};
    Bytes bytes;
    for (int i = 0; i < kSize - 1; ++i)
        bytes[i] = char(frame[i]);
    bytes[kSize - 1] = char(Checksum(frame));
    return bytes;
}

} // namespace AlarmBoxFrame
