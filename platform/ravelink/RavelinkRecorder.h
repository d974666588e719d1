#pragma once

#include "platform/ravelink/RavelinkFrame.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

// Writes a recording in the library's framed format (CRavelinkFrame) with
// JPEG payloads. A key frame starts every second. Each frame is in the file
// when WriteFrame returns, so that readers can follow an open recording.
class CRavelinkRecorder {
public:
    using FrameKind = CRavelinkFrame::Kind;
    static constexpr int kFileHeaderSize = CRavelinkFrame::kFileHeaderSize;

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
