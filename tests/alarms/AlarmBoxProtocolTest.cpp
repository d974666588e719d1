/*
 * Checks both directions of the alarm box protocol: the exact bytes AlarmBoxFrame::Build produces,
 * and how CAlarmBoxReceiver finds a reply in a stream of bytes. The receiver tests use Build for
 * their input, so they rest on the byte-for-byte test of the frames. Append() collects bytes,
 * ParseReply() takes out the first valid reply for an address or gives -1, and Count() tells what
 * is still held.
 */
#include "alarms/AlarmBoxFrame.h"
#include "alarms/AlarmBoxReceiver.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray ToBytes(const AlarmBoxFrame::Bytes& frame)
{
    return QByteArray(frame.data(), int(frame.size()));
}

// Frames to the box carry address, command, data and the checksum byte for byte.
TEST(AlarmBoxFrameTest, FramesToTheBoxAreExact)
{
    struct Case {
        uint8_t address;
        uint16_t command;
        uint16_t data;
        const char* bytes;
    };
    // The checksum is the low byte of the sum of the bytes after the F6 start: 01+4A+10+00+00 = 5B
    // in the first row, and FF+4B+10+FF+FF = 358, kept as 58, in the last. Command and data go low
    // byte first, so 5 becomes 05 00.
    const Case cases[] = {
        {1, AlarmBoxFrame::kQueryInputs, 0, "F6014A1000005B"},
        {2, AlarmBoxFrame::kSetOutputs, 5, "F602441005005B"},
        {0xFF, AlarmBoxFrame::kInputState, 0xFFFF, "F6FF4B10FFFF58"}, // sum wraps to its low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ToBytes(AlarmBoxFrame::Build(c.address, c.command, c.data)), Hex(c.bytes));
    }
}

// The reply scan: which bits come out and what stays in the buffer.
TEST(AlarmBoxReceiverTest, ParsesTheFirstValidReplyAndKeepsWhatFollows)
{
    const QByteArray reply3 = ToBytes(AlarmBoxFrame::Build(3, AlarmBoxFrame::kInputState, 0x8001));
    const QByteArray reply3b = ToBytes(AlarmBoxFrame::Build(3, AlarmBoxFrame::kInputState, 0x0002));
    const QByteArray highSum = ToBytes(AlarmBoxFrame::Build(3, AlarmBoxFrame::kInputState, 0x7F00)); // checksum 0xDD
    const QByteArray otherBox = ToBytes(AlarmBoxFrame::Build(4, AlarmBoxFrame::kInputState, 1));
    const QByteArray query = ToBytes(AlarmBoxFrame::Build(3, AlarmBoxFrame::kQueryInputs, 0));
    QByteArray badSum = reply3;
    // Byte 6, the last of the seven, is the checksum.
    badSum[6] = char(badSum[6] + 1);
    struct Case {
        const char* name;
        QByteArray held;
        int bits;
        QByteArray left;
    };
    const Case cases[] = {
        {"one reply", reply3, 0x8001, {}},
        {"checksum 0x80 or higher", highSum, 0x7F00, {}},
        {"stray bytes go with the frame", Hex("0102") + reply3, 0x8001, {}},
        {"second reply waits for the next poll", reply3 + reply3b, 0x8001, reply3b},
        {"other address dropped", otherBox + reply3, 0x8001, {}},
        {"other command dropped", query + reply3, 0x8001, {}},
        {"bad checksum dropped", badSum + reply3b, 0x0002, {}},
        {"incomplete frame stays", reply3.left(6), -1, reply3.left(6)},
        {"bytes without a start stay", Hex("010203"), -1, Hex("010203")},
        {"only invalid frames", otherBox + badSum, -1, {}},
        {"invalid frame then a part", badSum + reply3.left(3), -1, reply3.left(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAlarmBoxReceiver receiver;
        receiver.Append(c.held.constData(), int(c.held.size()));
        EXPECT_EQ(receiver.ParseReply(3), c.bits);
        EXPECT_EQ(receiver.Count(), c.left.size());
        if (!c.left.isEmpty()) {
            // A second scan shows that the right bytes were kept, not just the right number: a
            // whole second reply yields its bits, while a part of a frame or stray bytes still
            // yield -1.
            EXPECT_EQ(receiver.ParseReply(3), c.left == reply3b ? 0x0002 : -1);
        }
    }
}

// The buffer holds 1024 bytes: what does not fit discards the held bytes,
// and of a larger chunk only its end is kept.
TEST(AlarmBoxReceiverTest, OverflowDiscardsTheHeldBytes)
{
    const QByteArray reply = ToBytes(AlarmBoxFrame::Build(1, AlarmBoxFrame::kInputState, 0x0010));
    struct Case {
        const char* name;
        int heldBefore;
        int chunk;
        int count;
    };
    // 1018 held bytes plus 7 make 1025, so the held ones go and 7 remain; of the 2000-byte chunk
    // the first 976 are dropped.
    const Case cases[] = {
        {"fits exactly", 1024 - 7, 7, 1024},
        {"one byte over", 1024 - 6, 7, 7},
        {"chunk larger than the buffer", 10, 2000, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAlarmBoxReceiver receiver;
        const QByteArray stray(c.heldBefore, '\x11');
        receiver.Append(stray.constData(), int(stray.size()));
        // The reply ends the chunk, so it lies in the part that is kept; the filler differs from
        // the F6 start byte and cannot begin a frame.
        const QByteArray chunk = QByteArray(c.chunk - 7, '\x22') + reply;
        receiver.Append(chunk.constData(), int(chunk.size()));
        EXPECT_EQ(receiver.Count(), c.count);
        EXPECT_EQ(receiver.ParseReply(1), 0x0010);
    }
}

} // namespace
