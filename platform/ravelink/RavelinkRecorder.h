#pragma once

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

// Writes a local recording in the library's framed format: a file header,
// then frames of a header and a JPEG payload (all numbers little-endian).
//
// File header (256 bytes): "RAVELREC" NUL-padded to 16 bytes; int32 version
// 1 at 16; int32 width, height, frame rate, frame kind (2 or 3) and channel
// at 20-39; int32 time of the first frame at 48 and of the last at 52
// (seconds since 1970); for B3 files the milliseconds of those two at 60
// and 64; the rest zero.
//
// B2 frame header (16 bytes): 00 00 01 B2, uint32 time, int32 payload size,
// uint16 0, uint16 flags (0x20 key frame).
// B3 frame header (28 bytes): 00 00 01 B3, uint32 time, uint32 milliseconds,
// uint32 flags (1 key frame), 4 bytes 0, int32 payload size, uint16 0,
// uint16 0.
// A key frame starts every second.
class CRavelinkRecorder {
public:
    enum class FrameKind { B2 = 2, B3 = 3 };
    static constexpr int kFileHeaderSize = 256;

    struct FrameWritten {
        bool key = false;
        bool first = false;   // the first frame of the file
        int time = 0;         // seconds since 1970
        int offset = 0;       // of the frame header in the file
    };

    CRavelinkRecorder(FrameKind kind, QSize size, int frameRate, int channel);
    ~CRavelinkRecorder();

    bool Open(const QString& path);
    // Appends the frame; false when the file cannot be written.
    bool WriteFrame(const QImage& frame, const QDateTime& time, FrameWritten& written);
    // Rewrites the header's end time and closes the file.
    void Close();

    static QByteArray FrameHeader(FrameKind kind, uint32_t time, uint32_t milliseconds, bool key, int payloadSize);

private:
    void WriteHeaderTimes();

    FrameKind m_kind;
    QSize m_size;
    int m_frameRate;
    int m_channel;
    QFile m_file;
    int m_frameCount = 0;
    QDateTime m_firstTime;
    QDateTime m_lastTime;
};
