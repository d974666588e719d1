#include "platform/sim/SimPtzDecoder.h"
#include "platform/tindrel/Tindrel.h"

#include "common/TextCodec.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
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
