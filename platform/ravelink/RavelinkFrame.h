#pragma once

#include <QByteArray>

#include <cstdint>

// The framed format of the library's recordings, which the file service
// cuts: a file header, then frames of a header and a payload (all numbers
// little-endian).
//
// File header (256 bytes): "RAVELREC" NUL-padded to 16 bytes; int32 version
// 1 at 16; int32 width, height, frame rate, frame kind (2 or 3) and channel
// at 20-39; the time field of the first frame at 48 and of the last at 52;
// for B3 files their second time fields at 60 and 64; the rest zero.
//
// B2 frame header (16 bytes): 00 00 01 B2; uint32 time at 4; int32 first
// size part at 8; uint16 second size part at 12; uint16 flags at 14 (0x20
// key frame, 0x10 discontinuity).
// B3 frame header (28 bytes, 88 with the extension): 00 00 01 B3; uint32
// time at 4; uint32 second time (milliseconds) at 8; uint32 flags at 12 (1
// key frame, 0x20 extended header); int32 first size part at 20; uint16
// second size part at 24; uint16 flags at 26 (0x10 discontinuity).
//
// The payload size is the sum of the size parts; a header is valid only when
// it is above 0. A key frame is a valid header whose first size part is
// above 0 and whose key bit is set.
class CRavelinkFrame {
public:
    enum class Kind { B2 = 2, B3 = 3 };

    static constexpr int kFileHeaderSize = 256;
    static constexpr int kFirstTimeAt = 48;
    static constexpr int kLastTimeAt = 52;
    static constexpr int kFirstSecondTimeAt = 60;
    static constexpr int kLastSecondTimeAt = 64;
    static constexpr int kB2HeaderSize = 16;
    static constexpr int kB3HeaderSize = 28;
    static constexpr int kB3ExtensionSize = 60;

    struct Header {
        Kind kind = Kind::B2;
        uint32_t time = 0;
        uint32_t secondTime = 0; // B3 only
        bool key = false;
        bool extended = false;   // B3 only: 60 bytes follow the header
        int payloadSize = 0;

        // Header, extension and payload.
        int64_t FrameSize() const;
    };

    // The file header of a recording (times zero).
    static QByteArray FileHeader(Kind kind, int width, int height, int frameRate, int channel);
    // A frame header; the payload size goes into the first size part.
    static QByteArray FrameHeader(Kind kind, uint32_t time, uint32_t secondTime, bool key, int payloadSize);
    // Reads the frame header at the start of size bytes; false when they do
    // not hold a valid one.
    static bool ReadHeader(const char* bytes, int64_t size, Header& header);
};
