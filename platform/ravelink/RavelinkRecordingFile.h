#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

// A recording in the framed format, opened for playing: the frames' places
// and times, read once from the frame headers; payloads are read on demand.
// Frames of one second in a B2 file (whose headers carry seconds only) are
// spread evenly over it by the file's frame rate.
class CRavelinkRecordingFile {
public:
    // False when the file cannot be read or holds no whole frame.
    bool Open(const QString& path);

    int FrameCount() const { return int(m_frames.size()); }
    // Milliseconds since 1970 of a frame.
    int64_t TimeMs(int frame) const { return m_frames[size_t(frame)].timeMs; }
    int64_t StartMs() const { return m_frames.front().timeMs; }
    int64_t EndMs() const { return m_frames.back().timeMs; }
    // The last frame shown at timeMs: the first before the start, the last
    // after the end.
    int FrameAt(int64_t timeMs) const;
    // The frame's payload (a JPEG picture); empty when it cannot be read.
    QByteArray Payload(int frame);

private:
    struct Frame {
        int64_t payloadOffset;
        int payloadSize;
        int64_t timeMs;
    };
    QFile m_file;
    std::vector<Frame> m_frames;
};
