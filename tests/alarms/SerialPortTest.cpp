#include "alarms/SerialPort.h"

#include "MessageLog.h"
#include "support/PtyPair.h"
#include "support/TempProgramFolder.h"
#include "common/IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <termios.h>
#include <thread>

namespace {

constexpr int kPort = 3;
constexpr int kWaitMs = 5000; // only reached when a test fails

struct SerialPortTest : ::testing::Test {
    SerialPortTest() { pty.MapAs(kPort); }

    bool OpenAndStart(uint32_t mask = EV_RXCHAR) {
        return port.Open(&owner, kPort, 9600, 'N', 8, 0, mask, 50, {0, 0, 150, 0, 0}) && port.StartCommThread();
    }

    termios LineSettings() const {
        termios tio{};
        tcgetattr(pty.Master(), &tio); // a pty master reports its slave's line
        return tio;
    }

    TempProgramFolder folder;
    PtyPair pty;
    MessageLog owner;
    CSerialPort port;
};

template <class Clock = std::chrono::steady_clock>
long long ElapsedMs(typename Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

} // namespace

// Rule: rate, data bits, parity letter (either case; others are none) and
// stop-bits code (0 one, 1 and 2 two; others one) make a raw line. A pty
// keeps rate, stop bits and the odd/mark flags (it forces 8 bits, no parity),
// so those are checked on the opened line as well.
TEST_F(SerialPortTest, OpenSetsTheLineFromTheSettings) {
    struct Case {
        int rate;
        char parity;
        int dataBits;
        int stopBits;
        speed_t speed;
        tcflag_t size;
        tcflag_t parityFlags;
        bool twoStopBits;
    } cases[] = {
        {9600, 'N', 8, 0, B9600, CS8, 0, false},
        {2400, 'e', 7, 0, B2400, CS7, PARENB, false},
        {4800, 'O', 8, 2, B4800, CS8, PARENB | PARODD, true},
        {19200, 'm', 5, 1, B19200, CS5, PARENB | PARODD | CMSPAR, true},
        {115200, 'S', 6, 0, B115200, CS6, PARENB | CMSPAR, false},
        {9600, 'x', 8, 7, B9600, CS8, 0, false},
        {9600, 'E', 8, -1, B9600, CS8, PARENB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << ' ' << c.parity << ' ' << c.dataBits << ' ' << c.stopBits);
        termios tio{};
        tio.c_lflag = ICANON | ECHO;
        tio.c_iflag = IXON | ICRNL;
        ASSERT_TRUE((SerialLineSettings{c.rate, c.parity, c.dataBits, c.stopBits}.ApplyTo(tio)));
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.parityFlags != 0);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);

        ASSERT_TRUE(port.Open(&owner, kPort, c.rate, c.parity, c.dataBits, c.stopBits, EV_RXCHAR, 50));
        const termios line = LineSettings();
        EXPECT_EQ(cfgetospeed(&line), c.speed);
        EXPECT_EQ(line.c_cflag & (PARODD | CMSPAR), c.parityFlags & (PARODD | CMSPAR));
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
        port.Close();
    }
}

// Rule: settings the line cannot take leave it open as it was.
TEST_F(SerialPortTest, SettingsTheLineCannotTakeLeaveItOpenUnchanged) {
    const struct {
        int rate;
        int dataBits;
    } refused[] = {{12345, 8}, {9600, 9}, {9600, 4}, {0, 8}};
    for (const auto& c : refused) {
        termios tio{};
        EXPECT_FALSE((SerialLineSettings{c.rate, 'N', c.dataBits, 0}.ApplyTo(tio)));
        ASSERT_TRUE(port.Open(&owner, kPort, 4800, 'O', 8, 2, EV_RXCHAR, 50));
        ASSERT_TRUE(port.Open(&owner, kPort, c.rate, 'N', c.dataBits, 0, EV_RXCHAR, 50));
        const termios line = LineSettings();
        EXPECT_EQ(cfgetospeed(&line), speed_t(B4800));
        EXPECT_NE(line.c_cflag & CSTOPB, 0u);
    }
}

TEST(SerialLineSettings, ParityIndexOutsideNoemsReadsAsNone) {
    const std::pair<int, char> cases[] = {{0, 'N'}, {1, 'O'}, {2, 'E'}, {3, 'M'}, {4, 'S'}, {5, 'N'}, {-1, 'N'}, {1000, 'N'}};
    for (const auto& [index, letter] : cases)
        EXPECT_EQ(SerialLineSettings::ParityLetterFromIndex(index), letter) << index;
}

// Rule: a port that does not exist does not open, and no thread runs.
TEST_F(SerialPortTest, MissingPortDoesNotOpen) {
    CIniFile(folder.File("serial.ini")).WriteString("SERIAL", "COM4", folder.File("no-such-tty"));
    EXPECT_FALSE(port.Open(&owner, 4, 9600, 'N', 8, 0, EV_RXCHAR, 50));
    EXPECT_FALSE(port.IsOpen());
    folder.Write("plain-file", "x");
    CIniFile(folder.File("serial.ini")).WriteString("SERIAL", "COM4", folder.File("plain-file"));
    EXPECT_FALSE(port.Open(&owner, 4, 9600, 'N', 8, 0, EV_RXCHAR, 50)) << "a file that is not a tty";
    EXPECT_FALSE(port.Open(&owner, 0, 9600, 'N', 8, 0, EV_RXCHAR, 50));
    port.Close();
}

// Rule: a text goes out as its bytes, without the NUL; a text longer than
// the write buffer is cut to the buffer less one byte.
TEST_F(SerialPortTest, WriteTextSendsExactlyTheTextsBytes) {
    ASSERT_TRUE(OpenAndStart());
    port.WriteText("O(00,01,3)E");
    EXPECT_EQ(pty.ReadMaster(64, 300), QByteArray("O(00,01,3)E"));
    const QByteArray longText(80, 'L');
    port.WriteText(longText.constData());
    EXPECT_EQ(pty.ReadMaster(100, 300), QByteArray(49, 'L'));
}

// Rule: texts of several writers go out whole, one after another.
TEST_F(SerialPortTest, ConcurrentWritersTakeTurns) {
    ASSERT_TRUE(OpenAndStart());
    constexpr int kTexts = 50;
    const QByteArray texts[] = {"O(00,01,3)E", "O(00,02,3)E", "O(00,03,3)E"};
    std::vector<std::thread> writers;
    for (const QByteArray& text : texts)
        writers.emplace_back([&] {
            for (int i = 0; i < kTexts; ++i)
                port.WriteText(text.constData());
        });
    const QByteArray received = pty.ReadMaster(3 * kTexts * 11, kWaitMs);
    for (std::thread& writer : writers)
        writer.join();
    ASSERT_EQ(received.size(), 3 * kTexts * 11);
    for (qsizetype i = 0; i < received.size(); i += 11)
        EXPECT_TRUE(received.mid(i, 11) == texts[0] || received.mid(i, 11) == texts[1] || received.mid(i, 11) == texts[2])
            << received.mid(i, 11).constData();
}

// Rule: every byte read reaches the owner as WM_SERIAL_RXCHAR with the port
// number; the event character 'q' also gives WM_SERIAL_RXFLAG when asked for.
TEST_F(SerialPortTest, BytesReadReachTheOwner) {
    ASSERT_TRUE(OpenAndStart(EV_RXCHAR | EV_RXFLAG));
    ASSERT_TRUE(pty.WriteMaster(QByteArray("aq\xff", 3)));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Of(WM_SERIAL_RXCHAR).size() == 3; }, kWaitMs));
    const auto chars = owner.Of(WM_SERIAL_RXCHAR);
    EXPECT_EQ(chars[0].wParam, 'a');
    EXPECT_EQ(chars[1].wParam, 'q');
    EXPECT_EQ(chars[2].wParam, 0xff);
    EXPECT_EQ(chars[0].lParam, kPort);
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Of(WM_SERIAL_RXFLAG).size() == 1; }, kWaitMs));
}

// Rule: opening a running port ends its thread and its old handle first;
// after Close nothing more reaches the owner.
TEST_F(SerialPortTest, ReopenEndsTheOldThreadAndCloseEndsTheMessages) {
    ASSERT_TRUE(OpenAndStart());
    ASSERT_TRUE(OpenAndStart());
    ASSERT_TRUE(pty.WriteMaster("z"));
    ASSERT_TRUE(owner.PumpUntil([&] { return owner.Of(WM_SERIAL_RXCHAR).size() == 1; }, kWaitMs));
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    ASSERT_TRUE(pty.WriteMaster("after"));
    owner.PumpUntil([] { return false; }, 200);
    EXPECT_EQ(owner.Of(WM_SERIAL_RXCHAR).size(), 1u);
}

// [races] Rule: Close while bytes keep arriving completes at once.
TEST_F(SerialPortTest, CloseDuringAFloodOfBytesDoesNotHang) {
    ASSERT_TRUE(OpenAndStart());
    std::atomic<bool> flooding{true};
    fcntl(pty.Master(), F_SETFL, O_NONBLOCK); // the peer must not block once nobody reads
    std::thread peer([&] {
        while (flooding)
            pty.WriteMaster(QByteArray(64, 'f'));
    });
    owner.PumpUntil([&] { return owner.entries.size() > 100; }, kWaitMs);
    const auto start = std::chrono::steady_clock::now();
    port.Close();
    EXPECT_LT(ElapsedMs(start), 1000);
    flooding = false;
    peer.join();
}

// Rule: a write to an unplugged line gives WM_SERIAL_WRITE_ERROR; the writer
// and Close return without waiting out their bounds.
TEST_F(SerialPortTest, UnpluggedLineReportsTheWriteError) {
    ASSERT_TRUE(OpenAndStart());
    pty.Unplug();
    const auto start = std::chrono::steady_clock::now();
    port.WriteText("O(00,02,3)E");
    EXPECT_LT(ElapsedMs(start), 1000);
    ASSERT_TRUE(owner.PumpUntil([&] { return !owner.Of(WM_SERIAL_WRITE_ERROR).empty(); }, kWaitMs));
    EXPECT_NE(owner.Of(WM_SERIAL_WRITE_ERROR)[0].wParam, 0);
    EXPECT_EQ(owner.Of(WM_SERIAL_WRITE_ERROR)[0].lParam, kPort);
    port.Close();
    EXPECT_LT(ElapsedMs(start), 2000);
}
