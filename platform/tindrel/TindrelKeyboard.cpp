/*
 * Reads a serial control keyboard on a thread of its own and posts its commands to a receiver.
 * Bytes collect until a seven-byte frame with a valid checksum stands at the front; the frame is
 * decoded into a camera, code and parameter. The keyboard's stop frame does not say what it stops,
 * so the last motion is remembered per camera address and turned into the matching stop code.
 * Opening starts the thread, and the destructor ends it before closing the device.
 */
#include "platform/tindrel/TindrelKeyboard.h"

#include "common/MessageEvent.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kFrameSize = 7;
constexpr char kSync = char(0xFF);
constexpr int kPollMs = 50;
constexpr int kMaxSpeedByte = 0x3F;
constexpr int kMaxSpeed = 10;
constexpr int kStopOffset = 14; // stop code = start code + 14
constexpr int kGotoPreset = 10;
constexpr int kSetPreset = 11;
constexpr int kExtended = 0x01;
constexpr int kGotoPresetCommand = 0x07;
constexpr int kSetPresetCommand = 0x03;

// Command bits and the PTZ codes they start, in the order they win.
struct MOTION {
    int byte; // 2 or 3
    int mask;
    int code;
    int speedByte; // 4 pan, 5 tilt
};
// The first match wins, so the order matters: left and up together (0x0C in byte 3) are reported
// as left, with the pan speed.
constexpr std::array<MOTION, 10> kMotions = {{
    {3, 0x04, 0, 4}, // left
    {3, 0x02, 1, 4}, // right
    {3, 0x08, 2, 5}, // up
    {3, 0x10, 3, 5}, // down
    {2, 0x02, 4, 4}, // iris open
    {2, 0x04, 5, 4}, // iris close
    {2, 0x01, 6, 4}, // focus near
    {3, 0x80, 7, 4}, // focus far
    {3, 0x40, 8, 4}, // zoom out (wide)
    {3, 0x20, 9, 4}, // zoom in (tele)
}};

speed_t SpeedOf(int baudRate) {
    switch (baudRate) {
    case 2400: return B2400;
    case 4800: return B4800;
    default: return B9600;
    }
}

tcflag_t DataBitsOf(int bits) {
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

int Byte(const QByteArray& frame, int at) {
    // Plain char may be signed; without the cast 0xFF would read as -1 and spoil sums and array
    // indices.
    return static_cast<unsigned char>(frame[at]);
}

// The keyboard's speed 0-0x3F as the program's 1-10.
int SpeedParameter(int byte) {
    // Speed 0 gives 1, 0x20 gives 1 + 288 / 63 = 5 and 0x3F gives 10; larger bytes count as 0x3F.
    return 1 + std::min(byte, kMaxSpeedByte) * (kMaxSpeed - 1) / kMaxSpeedByte;
}

} // namespace

CTindrelKeyboard::~CTindrelKeyboard() {
    // The thread must be finished before the descriptor is closed, as it polls and reads it
    // without a lock.
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CTindrelKeyboard::Open(const QByteArray& device, const SETTINGS& settings) {
    if (m_fd >= 0)
        return false;
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios line{};
    if (::tcgetattr(fd, &line) == 0) {
        ::cfmakeraw(&line);
        ::cfsetispeed(&line, SpeedOf(settings.baudRate));
        ::cfsetospeed(&line, SpeedOf(settings.baudRate));
        // The size, stop and parity bits are cleared first, since the device may still carry those
        // of an earlier user.
        line.c_cflag = (line.c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD)) | DataBitsOf(settings.dataBits);
        if (settings.stopBits == 2)
            line.c_cflag |= CSTOPB;
        if (settings.parity == 1 || settings.parity == 2)
            line.c_cflag |= PARENB | (settings.parity == 1 ? PARODD : 0);
        ::tcsetattr(fd, TCSANOW, &line);
    }
    m_fd = fd;
    // Done before the thread starts; from then on the reading thread alone uses these entries.
    std::fill(std::begin(m_lastStart), std::end(m_lastStart), -1);
    m_thread = std::jthread([this](std::stop_token stop) { Read(stop); });
    return true;
}

void CTindrelKeyboard::Read(std::stop_token stop) {
    QByteArray pending;
    char buffer[64];
    while (!stop.stop_requested()) {
        pollfd ready{m_fd, POLLIN, 0};
        // The 50 ms limit bounds how long a silent line can delay noticing the stop request.
        if (::poll(&ready, 1, kPollMs) <= 0)
            continue;
        const ssize_t count = ::read(m_fd, buffer, sizeof(buffer));
        if (count <= 0) {
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // The line is gone: wait for the close.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        pending.append(buffer, count);
        while (pending.size() >= kFrameSize) {
            // Bytes before the sync byte are noise or the tail of a broken frame. For 01 FF 01 00
            // 04 20 00 25 the leading 01 goes, and the other seven form a frame.
            const qsizetype sync = pending.indexOf(kSync);
            if (sync < 0) {
                pending.clear();
                break;
            }
            pending.remove(0, sync);
            // The frame is incomplete; its start stays in the buffer for the next read.
            if (pending.size() < kFrameSize)
                break;
            const QByteArray frame = pending.left(kFrameSize);
            if (IsFrame(frame)) {
                OnFrame(frame);
                pending.remove(0, kFrameSize);
            } else {
                // Dropping a single byte matters, because the real frame may begin inside the six
                // that follow.
                pending.remove(0, 1); // a bad sum: look for the next sync byte
            }
        }
    }
}

void CTindrelKeyboard::OnFrame(const QByteArray& frame) {
    int& lastStart = m_lastStart[Byte(frame, 1)];
    const std::optional<COMMAND> command = Decode(frame, lastStart);
    if (!command)
        return;
    // Motions are remembered for their stop, presets leave the memory alone, and a stop clears it.
    if (command->code < kStopOffset && command->code != kGotoPreset && command->code != kSetPreset)
        lastStart = command->code;
    else if (command->code >= kStopOffset)
        lastStart = -1;
    // Code and parameter share one number: up (2) at speed 10 becomes 2 * 256 + 10 = 522.
    PostMessage(m_receiver, m_message, command->camera, command->code * 256 + command->parameter);
}

bool CTindrelKeyboard::IsFrame(const QByteArray& frame) {
    if (frame.size() != kFrameSize || frame[0] != kSync)
        return false;
    int sum = 0;
    // The sum leaves out the sync byte and the checksum itself; its low byte must match the last
    // byte.
    for (int i = 1; i < kFrameSize - 1; ++i)
        sum += Byte(frame, i);
    return (sum & 0xFF) == Byte(frame, kFrameSize - 1);
}

std::optional<CTindrelKeyboard::COMMAND> CTindrelKeyboard::Decode(const QByteArray& frame, int lastStart) {
    if (!IsFrame(frame))
        return std::nullopt;
    const int camera = Byte(frame, 1);
    const int command1 = Byte(frame, 2);
    const int command2 = Byte(frame, 3);
    // Extended commands: of them only the presets are PTZ codes.
    if (command2 & kExtended) {
        // For the preset commands, byte 5 carries the preset number instead of a tilt speed.
        if (command1 == 0 && (command2 == kGotoPresetCommand || command2 == kSetPresetCommand))
            return COMMAND{camera, command2 == kGotoPresetCommand ? kGotoPreset : kSetPreset, Byte(frame, 5)};
        return std::nullopt;
    }
    for (const MOTION& motion : kMotions) {
        if (Byte(frame, motion.byte) & motion.mask)
            return COMMAND{camera, motion.code, SpeedParameter(Byte(frame, motion.speedByte))};
    }
    // No motion bit is set, so this frame is a stop: after left (0) it gives 14, after zoom in (9)
    // it gives 23. Without a remembered motion, as after a repeated stop, nothing is reported.
    if (lastStart >= 0)
        return COMMAND{camera, lastStart + kStopOffset, 0};
    return std::nullopt;
}
