#pragma once

#include <QByteArray>
#include <QList>

// The wire protocol of the simulated PTZ heads' serial port: frames of six
// bytes A5 <address> <code> <param> <speed> <sum of the five, low byte>.
// Bytes that are no valid frame are skipped one at a time.
struct SimPtzFrame {
    int address = 0;
    int code = 0;
    int param = 0;
    int speed = 0;
};

namespace SimPtzDecoder {
QList<SimPtzFrame> Decode(const QByteArray& bytes);
// The parameter the head takes for the frame's code: the preset number for
// calling and setting presets, the speed for every other code.
int HeadParam(const SimPtzFrame& frame);
} // namespace SimPtzDecoder
