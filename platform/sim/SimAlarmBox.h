#pragma once

#include <QByteArray>

#include <cstdint>

// The alarm box on a server's serial port: 16 inputs, 4 relay outputs, 7-byte
// frames F6, address, command low, command high, data low, data high,
// checksum (low byte of the sum of bytes 1-5). It answers the input query
// (0x104A) with the input state (0x104B) and takes the output command
// (0x1044). Frames for other addresses and damaged frames are ignored.
class CSimAlarmBox {
public:
    static constexpr uint16_t kQueryInputs = 0x104A;
    static constexpr uint16_t kSetOutputs = 0x1044;
    static constexpr uint16_t kInputState = 0x104B;

    explicit CSimAlarmBox(uint8_t address);

    // Bytes from the serial line; returns the box's answer (may be empty).
    QByteArray Receive(const QByteArray& bytes);

    void SetInputs(uint16_t bits) { m_inputs = bits; }
    uint16_t Inputs() const { return m_inputs; }
    uint8_t Outputs() const { return m_outputs; }

    static QByteArray Frame(uint8_t address, uint16_t command, uint16_t data);

private:
    uint8_t m_address;
    uint16_t m_inputs = 0;
    uint8_t m_outputs = 0;
    QByteArray m_pending;
};
