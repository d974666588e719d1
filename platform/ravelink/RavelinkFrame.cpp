/*
 * Turns field values into the bytes of file and frame headers, and frame headers back into a
 * Header. The recorder writes what FileHeader and FrameHeader return, while the playback index
 * calls ReadHeader and steps on by FrameSize. No state is kept between calls, so the offsets used
 * for writing must stay equal to those used for reading.
 */
#include "platform/ravelink/RavelinkFrame.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr uint16_t kB2KeyFlag = 0x20;
constexpr uint32_t kB3KeyFlag = 1;
constexpr uint32_t kB3ExtendedFlag = 0x20;

void PutInt32(QByteArray& bytes, int offset, int32_t value) {
    qToLittleEndian(value, bytes.data() + offset);
}

template <class T>
T Get(const char* bytes, int offset) {
    return qFromLittleEndian<T>(bytes + offset);
}

} // namespace

int64_t CRavelinkFrame::Header::FrameSize() const {
    // An extended B3 frame with a payload of 1000 takes 28 + 60 + 1000 = 1088 bytes.
    const int headerSize = kind == Kind::B2 ? kB2HeaderSize : kB3HeaderSize + (extended ? kB3ExtensionSize : 0);
    return int64_t(headerSize) + payloadSize;
}

QByteArray CRavelinkFrame::FileHeader(Kind kind, int width, int height, int frameRate, int channel) {
    // The zero fill also pads the signature and leaves the time fields at 0 until the recorder
    // patches them on closing.
    QByteArray header(kFileHeaderSize, 0);
    header.replace(0, 8, "RAVELREC");
    PutInt32(header, 16, 1);
    PutInt32(header, 20, width);
    PutInt32(header, 24, height);
    PutInt32(header, 28, frameRate);
    PutInt32(header, 32, static_cast<int32_t>(kind));
    PutInt32(header, 36, channel);
    return header;
}

QByteArray CRavelinkFrame::FrameHeader(Kind kind, uint32_t time, uint32_t secondTime, bool key, int payloadSize) {
    QByteArray header(kind == Kind::B2 ? kB2HeaderSize : kB3HeaderSize, 0);
    header[2] = 0x01;
    header[3] = char(kind == Kind::B2 ? 0xB2 : 0xB3);
    PutInt32(header, 4, static_cast<int32_t>(time));
    if (kind == Kind::B2) {
        PutInt32(header, 8, payloadSize);
        qToLittleEndian<uint16_t>(key ? kB2KeyFlag : 0, header.data() + 14);
    } else {
        PutInt32(header, 8, static_cast<int32_t>(secondTime));
        PutInt32(header, 12, key ? kB3KeyFlag : 0);
        PutInt32(header, 20, payloadSize);
    }
    return header;
}

bool CRavelinkFrame::ReadHeader(const char* bytes, int64_t size, Header& header) {
    // The size test comes first because the comparison and the code byte need four readable bytes.
    if (size < kB2HeaderSize || std::memcmp(bytes, "\0\0\x01", 3) != 0)
        return false;
    const auto code = static_cast<uint8_t>(bytes[3]);
    int32_t first = 0;
    uint16_t second = 0;
    if (code == 0xB2) {
        header.kind = Kind::B2;
        first = Get<int32_t>(bytes, 8);
        second = Get<uint16_t>(bytes, 12);
        header.secondTime = 0;
        header.extended = false;
        header.key = (Get<uint16_t>(bytes, 14) & kB2KeyFlag) != 0;
    } else if (code == 0xB3 && size >= kB3HeaderSize) {
        header.kind = Kind::B3;
        const uint32_t flags = Get<uint32_t>(bytes, 12);
        first = Get<int32_t>(bytes, 20);
        second = Get<uint16_t>(bytes, 24);
        header.secondTime = Get<uint32_t>(bytes, 8);
        header.extended = (flags & kB3ExtendedFlag) != 0;
        header.key = (flags & kB3KeyFlag) != 0;
    } else {
        return false;
    }
    // Added in 64 bits, so a first part of INT32_MAX plus a second part of 1 is rejected below
    // instead of overflowing.
    const int64_t payload = int64_t(first) + second;
    if (payload <= 0 || payload > INT32_MAX)
        return false;
    header.time = Get<uint32_t>(bytes, 4);
    header.payloadSize = static_cast<int>(payload);
    // A first part of -5 and a second of 10 pass as payload 5, but never as a key frame.
    header.key = header.key && first > 0;
    return true;
}
