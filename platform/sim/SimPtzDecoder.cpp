/*
 * Finds PTZ frames in raw serial bytes and picks the parameter the head needs from each. No state
 * is kept between calls, so a frame cut off at the end of the bytes is dropped.
 */
#include "platform/sim/SimPtzDecoder.h"

namespace {
constexpr int kFrameSize = 6;
constexpr unsigned char kStart = 0xA5;
constexpr int kCallPreset = 10;
constexpr int kSetPreset = 11;

bool IsFrameAt(const QByteArray& bytes, qsizetype at) {
    // The length test comes first so that no byte past the end is read.
    if (at + kFrameSize > bytes.size() || static_cast<unsigned char>(bytes[at]) != kStart)
        return false;
    int sum = 0;
    for (int i = 0; i < kFrameSize - 1; ++i)
        sum += static_cast<unsigned char>(bytes[at + i]);
    // The start byte counts too: A5 01 00 00 05 needs AB as its last byte.
    return (sum & 0xFF) == static_cast<unsigned char>(bytes[at + kFrameSize - 1]);
}
} // namespace

QList<SimPtzFrame> SimPtzDecoder::Decode(const QByteArray& bytes) {
    QList<SimPtzFrame> frames;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (!IsFrameAt(bytes, at)) {
            ++at;
            continue;
        }
        const auto byte = [&](int i) { return static_cast<int>(static_cast<unsigned char>(bytes[at + i])); };
        frames.append({byte(1), byte(2), byte(3), byte(4)});
        at += kFrameSize;
    }
    return frames;
}

int SimPtzDecoder::HeadParam(const SimPtzFrame& frame) {
    return frame.code == kCallPreset || frame.code == kSetPreset ? frame.param : frame.speed;
}
