#pragma once

#include <array>
#include <cstdint>

// The alarm box's 7-byte frame, the same in both directions: 0xF6, box
// address, command low and high byte, data low and high byte, checksum (low
// byte of the sum of bytes 1 to 5).
namespace AlarmBoxFrame {

constexpr int kSize = 7;
constexpr uint8_t kStart = 0xF6;
constexpr uint16_t kQueryInputs = 0x104A; // to the box, data 0
constexpr uint16_t kSetOutputs = 0x1044;  // to the box, data bit k = output k + 1
constexpr uint16_t kInputState = 0x104B;  // from the box, data bit i = input i + 1

using Bytes = std::array<char, kSize>;

Bytes Build(uint8_t address, uint16_t command, uint16_t data);
// The checksum of a frame whose bytes 1 to 5 are given.
uint8_t Checksum(const uint8_t* frame);

} // namespace AlarmBoxFrame
