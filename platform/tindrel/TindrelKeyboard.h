#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <thread>

class QObject;

// The serial control keyboard: a raw serial port read on a thread of its
// own; every command frame the keyboard sends becomes a message posted to
// the receiver (wParam camera number, lParam PTZ code x 256 + parameter).
// The protocol is PELCO-D: FF <address> <command 1> <command 2> <data 1>
// <data 2> <sum of bytes 1-5>; the address is the camera number. Closing
// (the destructor) returns after the last message was posted.
class CTindrelKeyboard {
public:
    struct SETTINGS {
        int dataBits = 8;
        int stopBits = 1;
        int parity = 0; // 0 none, 1 odd, 2 even, 3 mark, 4 space
        int baudRate = 9600;
    };
    struct COMMAND {
        int camera = 0;
        int code = 0;
        int parameter = 0;

        bool operator==(const COMMAND&) const = default;
    };

    CTindrelKeyboard(QObject* receiver, uint32_t message) : m_receiver(receiver), m_message(message) {}
    ~CTindrelKeyboard();
    CTindrelKeyboard(const CTindrelKeyboard&) = delete;
    CTindrelKeyboard& operator=(const CTindrelKeyboard&) = delete;

    bool Open(const QByteArray& device, const SETTINGS& settings);

    // The command of one frame, given the code of the motion the camera
    // started last (for a stop frame; -1 none); nothing for a frame that is
    // not a command.
    static std::optional<COMMAND> Decode(const QByteArray& frame, int lastStart);
    // Seven bytes from the sync byte with their sum right.
    static bool IsFrame(const QByteArray& frame);

private:
    void Read(std::stop_token stop);
    void OnFrame(const QByteArray& frame);

    QObject* const m_receiver;
    const uint32_t m_message;
    int m_fd = -1;
    int m_lastStart[256];
    std::jthread m_thread; // last: stopped first
};
