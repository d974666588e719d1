#pragma once

// Tindrel, the PTZ protocol library: protocol files that turn the program's
// PTZ codes into the bytes a camera head understands, and the local alarm
// outputs on a serial port, and the serial control keyboard.
//
// The program knows the functions by ordinal; each declaration names the
// ordinal it stands for. Handles are ints, 0 = none. Safe to call from any
// thread.
//
// A protocol file is an INI file of ours:
//   [PROTOCOL]  Name=<text>  delay=<ms between two commands>
//   [COMMANDS]  <PTZ code>=<byte template>
// A template is a list of tokens separated by blanks: two hex digits give a
// byte, {A} the address, {S} the speed, {P} the parameter (each its low
// byte), {C} the sum of the bytes before it (low byte).

#include <cstdint>

class QObject;

constexpr int TINDREL_COMMAND_SIZE = 200; // command bytes (16): the caller's buffer holds this many
constexpr int TINDREL_TEXT_SIZE = 40;     // protocol text (17): the caller's buffer holds this many

// Codes of the alarm-output call (8).
constexpr int TINDREL_OUTPUT_ON = 30;
constexpr int TINDREL_OUTPUT_OFF = 31;

// Ordinal 13: opens a protocol file; a handle, or 0 when it cannot be read.
int TINDREL_OpenProtocol(const char* path);
// Ordinal 14.
int TINDREL_CloseProtocol(int protocol);
// Ordinal 15: replaces the handle's protocol by the file; non-zero on
// success, the old protocol stays on failure.
int TINDREL_ReloadProtocol(int protocol, const char* path);
// Ordinal 16: the bytes of the command (at most TINDREL_COMMAND_SIZE) and
// their count; 0 for a command the protocol lacks or an unknown handle.
int TINDREL_BuildCommand(int protocol, int command, unsigned char* buffer, int address, int speed, int param);
// Ordinal 17: the protocol text "<name> delay=<ms>" as an out-text (cut to
// fit TINDREL_TEXT_SIZE with its NUL); non-zero when filled.
int TINDREL_GetProtocolText(int protocol, char* text);

// The alarm-output board on a serial port: device path (a COMn name mapped
// by the caller), baud rate; a handle, or 0.
int TINDREL_OpenAlarmPort(const char* device, int baudRate);
int TINDREL_CloseAlarmPort(int port);
// The serial control keyboard on a serial port: device path (a COMn name
// mapped by the caller), data bits, stop bits, parity index (0 none, 1 odd,
// 2 even, 3 mark, 4 space), baud rate, protocol index (0 PELCO D/P, the one
// there is); each command it sends is posted to the receiver as the message
// (wParam camera number, lParam PTZ code x 256 + parameter). A handle, or
// 0. Closing returns after the last message was posted.
int TINDREL_OpenKeyboard(const char* device, int dataBits, int stopBits, int parity, int baudRate, int protocol,
                         QObject* receiver, uint32_t message);
int TINDREL_CloseKeyboard(int keyboard);

// Ordinal 8: switches output 0-7 of the board (TINDREL_OUTPUT_ON / _OFF) by
// writing the frame A0 <output> <1 on, 0 off> <sum of the three>; non-zero
// when written.
int TINDREL_AlarmOutput(int port, int code, int output);
