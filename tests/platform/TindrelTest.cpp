#include "platform/sim/SimPtzDecoder.h"
#include "platform/tindrel/Tindrel.h"
#include "platform/tindrel/TindrelKeyboard.h"

#include "common/TextCodec.h"
#include "support/MessageRecorder.h"
#include "support/PtyPair.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
QByteArray Built(int protocol, int command, int address, int speed, int param) {
    unsigned char buffer[TINDREL_COMMAND_SIZE];
    const int length = TINDREL_BuildCommand(protocol, command, buffer, address, speed, param);
    return QByteArray(reinterpret_cast<const char*>(buffer), length);
}

int Open(const TempProgramFolder& folder, const char* name, const QByteArray& text) {
    folder.Write(QString::fromLatin1(name), text);
    return TINDREL_OpenProtocol(TextCodec::Encode(folder.File(QString::fromLatin1(name))).constData());
}

const QByteArray kProtocol = "[PROTOCOL]\r\nName=Test\r\ndelay=250\r\n[COMMANDS]\r\n"
                             "1=A5 {A} 01 {P} {S} {C}\r\n"
                             "11=A5 {A} 0B {P} {S} {C}\r\n"
                             "30=FF {A} ZZ\r\n"
                             "31=" + QByteArray("00 ").repeated(201) + "\r\n";
} // namespace

// A template gives its bytes with the address, speed, parameter and sum put
// in; a command the protocol lacks, a bad token or more bytes than the
// buffer holds give none. The simulated head's decoder reads the frames back.
TEST(Tindrel, BuildsCommandBytesFromTemplates) {
    TempProgramFolder folder;
    const int protocol = Open(folder, "test.ptz", kProtocol);
    ASSERT_NE(protocol, 0);
    struct Case {
        int command, address, speed, param;
        QByteArray bytes;
    };
    const Case cases[] = {
        {1, 1, 5, 0, QByteArray::fromHex("a501010005ac")},
        {11, 2, 5, 300, QByteArray::fromHex("a5020b2c05e3")},
        {2, 1, 5, 0, {}},
        {30, 1, 5, 0, {}},
        {31, 1, 5, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Built(protocol, c.command, c.address, c.speed, c.param).toHex(), c.bytes.toHex()) << c.command;
    }
    const QList<SimPtzFrame> frames = SimPtzDecoder::Decode(QByteArray::fromHex("00a5020b2c05e3a5020b2c05e4"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].address, 2);
    EXPECT_EQ(frames[0].code, 11);
    EXPECT_EQ(SimPtzDecoder::HeadParam(frames[0]), 0x2C);
    EXPECT_EQ(Built(protocol + 100, 1, 1, 5, 0), QByteArray());
    EXPECT_EQ(TINDREL_CloseProtocol(protocol), 1);
    EXPECT_EQ(Built(protocol, 1, 1, 5, 0), QByteArray());
}

// The protocol text carries the delay, cut to its buffer; a reload that
// fails keeps the protocol, one that works replaces it; a file without
// commands does not open.
TEST(Tindrel, TextAndReload) {
    TempProgramFolder folder;
    const int protocol = Open(folder, "a.ptz", kProtocol);
    char text[TINDREL_TEXT_SIZE + 8];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(TINDREL_GetProtocolText(protocol, text), 1);
    EXPECT_STREQ(text, "Test delay=250");

    EXPECT_EQ(Open(folder, "empty.ptz", "[PROTOCOL]\r\ndelay=1\r\n"), 0);
    EXPECT_EQ(TINDREL_ReloadProtocol(protocol, TextCodec::Encode(folder.File("missing.ptz")).constData()), 0);
    EXPECT_FALSE(Built(protocol, 1, 1, 1, 1).isEmpty());
    const QByteArray longName = "[PROTOCOL]\r\nName=" + TextCodec::Encode(QString(30, QChar(0x4E2D))) +
                                "\r\ndelay=9\r\n[COMMANDS]\r\n2=01\r\n";
    folder.Write("b.ptz", longName);
    EXPECT_EQ(TINDREL_ReloadProtocol(protocol, TextCodec::Encode(folder.File("b.ptz")).constData()), 1);
    EXPECT_TRUE(Built(protocol, 1, 1, 1, 1).isEmpty());
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(TINDREL_GetProtocolText(protocol, text), 1);
    EXPECT_EQ(std::strlen(text), 38u); // 19 two-byte characters fit in 39 bytes
    EXPECT_EQ(text[TINDREL_TEXT_SIZE], 'x');
    TINDREL_CloseProtocol(protocol);
}

// Alarm outputs are frames on the serial port.
TEST(Tindrel, AlarmOutputsWriteFrames) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int port = TINDREL_OpenAlarmPort(ptsname(master), 9600);
    ASSERT_NE(port, 0);
    EXPECT_EQ(TINDREL_AlarmOutput(port, TINDREL_OUTPUT_ON, 3), 1);
    EXPECT_EQ(TINDREL_AlarmOutput(port, TINDREL_OUTPUT_OFF, 7), 1);
    EXPECT_EQ(TINDREL_AlarmOutput(port, TINDREL_OUTPUT_ON, 8), 0);
    EXPECT_EQ(TINDREL_AlarmOutput(port, 12, 1), 0);
    QByteArray read;
    pollfd waitFor{master, POLLIN, 0};
    while (read.size() < 8 && poll(&waitFor, 1, 2000) > 0) {
        char bytes[16];
        const ssize_t n = ::read(master, bytes, sizeof bytes);
        if (n <= 0)
            break;
        read.append(bytes, n);
    }
    EXPECT_EQ(read.toHex(), QByteArray("a00301a4a00700a7"));
    EXPECT_EQ(TINDREL_CloseAlarmPort(port), 1);
    EXPECT_EQ(TINDREL_AlarmOutput(port, TINDREL_OUTPUT_ON, 3), 0);
    ::close(master);
}

namespace {
QByteArray PelcoD(int address, int command1, int command2, int data1, int data2) {
    QByteArray frame;
    for (int byte : {0xFF, address, command1, command2, data1, data2})
        frame.append(static_cast<char>(byte));
    frame.append(static_cast<char>((address + command1 + command2 + data1 + data2) & 0xFF));
    return frame;
}
} // namespace

// A keyboard frame gives the camera number, the PTZ code and its parameter:
// pan and tilt at the keyboard's speed (0-0x3F as 1-10), lens keys, presets;
// a stop frame stops what the camera started last; a bad sum, an unknown
// extended command or a stop with nothing started give nothing.
TEST(Tindrel, KeyboardFramesBecomePtzCodes) {
    using Command = CTindrelKeyboard::COMMAND;
    const struct {
        const char* name;
        QByteArray frame;
        int lastStart;
        std::optional<Command> command;
    } cases[] = {
        {"left full speed", PelcoD(3, 0, 0x04, 0x3F, 0), -1, Command{3, 0, 10}},
        {"right slowest", PelcoD(3, 0, 0x02, 0x00, 0), -1, Command{3, 1, 1}},
        {"up at tilt speed", PelcoD(7, 0, 0x08, 0, 0x20), -1, Command{7, 2, 5}},
        {"down", PelcoD(7, 0, 0x10, 0, 0x3F), -1, Command{7, 3, 10}},
        {"iris open", PelcoD(1, 0x02, 0, 0, 0), -1, Command{1, 4, 1}},
        {"iris close", PelcoD(1, 0x04, 0, 0, 0), -1, Command{1, 5, 1}},
        {"focus near", PelcoD(1, 0x01, 0, 0, 0), -1, Command{1, 6, 1}},
        {"focus far", PelcoD(1, 0, 0x80, 0, 0), -1, Command{1, 7, 1}},
        {"zoom wide", PelcoD(1, 0, 0x40, 0, 0), -1, Command{1, 8, 1}},
        {"zoom tele", PelcoD(1, 0, 0x20, 0, 0), -1, Command{1, 9, 1}},
        {"speed byte above the range", PelcoD(2, 0, 0x04, 0xFF, 0), -1, Command{2, 0, 10}},
        {"go to preset", PelcoD(9, 0, 0x07, 0, 12), -1, Command{9, 10, 12}},
        {"set preset", PelcoD(9, 0, 0x03, 0, 255), -1, Command{9, 11, 255}},
        {"stop after up", PelcoD(7, 0, 0, 0, 0), 2, Command{7, 16, 0}},
        {"stop after zoom in", PelcoD(7, 0, 0, 0, 0), 9, Command{7, 23, 0}},
        {"stop with nothing started", PelcoD(7, 0, 0, 0, 0), -1, std::nullopt},
        {"clear preset", PelcoD(9, 0, 0x05, 0, 12), -1, std::nullopt},
        {"bad sum", PelcoD(3, 0, 0x04, 0x3F, 0).replace(6, 1, "\x01"), -1, std::nullopt},
        {"no sync byte", PelcoD(3, 0, 0x04, 0x3F, 0).replace(0, 1, "\xFE"), -1, std::nullopt},
        {"short", PelcoD(3, 0, 0x04, 0x3F, 0).left(6), -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTindrelKeyboard::Decode(c.frame, c.lastStart), c.command) << c.name;
}

// The keyboard on a serial line posts each command to its window, bytes
// before a sync byte and frames with a bad sum skipped, a frame split over
// two writes joined; the stop of a camera follows its own last start. After
// the close the line is no longer read.
TEST(Tindrel, KeyboardPostsCommandsFromTheLine) {
    PtyPair line;
    MessageRecorder window;
    constexpr uint32_t kMessage = 1338;
    EXPECT_EQ(TINDREL_OpenKeyboard(QFile::encodeName(line.SlavePath()).constData(), 8, 1, 0, 9600, 1, &window,
                                   kMessage),
              0); // no such protocol
    const int keyboard =
        TINDREL_OpenKeyboard(QFile::encodeName(line.SlavePath()).constData(), 8, 1, 0, 2400, 0, &window, kMessage);
    ASSERT_NE(keyboard, 0);
    const QByteArray left = PelcoD(3, 0, 0x04, 0x3F, 0);
    const QByteArray zoom = PelcoD(5, 0, 0x20, 0, 0);
    QByteArray bad = PelcoD(4, 0, 0x08, 0, 0);
    bad[6] = 0;
    ASSERT_TRUE(line.WriteMaster(QByteArray("\x01\x02", 2) + left + bad + zoom.left(3)));
    ASSERT_TRUE(line.WriteMaster(zoom.mid(3) + PelcoD(3, 0, 0, 0, 0) + PelcoD(5, 0, 0, 0, 0)));
    ASSERT_TRUE(window.WaitFor(4, 5000));
    const std::vector<std::pair<intptr_t, intptr_t>> expected = {
        {3, 0 * 256 + 10}, {5, 9 * 256 + 1}, {3, 14 * 256}, {5, 23 * 256}};
    std::vector<std::pair<intptr_t, intptr_t>> posted;
    for (const MessageRecorder::Message& message : window.Messages()) {
        EXPECT_EQ(message.number, kMessage);
        posted.emplace_back(message.wParam, message.lParam);
    }
    EXPECT_EQ(posted, expected);

    EXPECT_EQ(TINDREL_CloseKeyboard(keyboard), 1);
    EXPECT_EQ(TINDREL_CloseKeyboard(keyboard), 0);
    window.Clear();
    line.WriteMaster(left);
    MessageRecorder::Pump(200);
    EXPECT_TRUE(window.Messages().empty());
}
