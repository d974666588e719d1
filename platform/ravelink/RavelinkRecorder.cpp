/*
 * Writes JPEG frames behind a file header whose times are filled in last. Open writes the header
 * with zero times, WriteFrame appends frames and remembers the first and last time, and Close
 * patches those times in before closing. The frame count links the steps: it marks the first
 * frame, places the key frames and tells whether there are times to write.
 */
#include "platform/ravelink/RavelinkRecorder.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kJpegQuality = 60;

void PutInt32(QByteArray& bytes, int offset, int32_t value) {
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

// A frame rate of at least 1 keeps the modulo in WriteFrame from dividing by zero.
CRavelinkRecorder::CRavelinkRecorder(FrameKind kind, QSize size, int frameRate, int channel)
    : m_kind(kind), m_size(size), m_frameRate(std::max(1, frameRate)), m_channel(channel) {}

CRavelinkRecorder::~CRavelinkRecorder() {
    Close();
}

bool CRavelinkRecorder::Open(const QString& path) {
    // Finishes a previous recording while its frame count and times are still held; the count is
    // reset only further down.
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header =
        CRavelinkFrame::FileHeader(m_kind, m_size.width(), m_size.height(), m_frameRate, m_channel);
    if (m_file.write(header) != header.size()) {
        m_file.close();
        return false;
    }
    m_frameCount = 0;
    return true;
}

bool CRavelinkRecorder::WriteFrame(const QImage& frame, const QDateTime& time, FrameWritten& written) {
    if (!m_file.isOpen())
        return false;
    QByteArray payload;
    QBuffer buffer(&payload);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "JPG", kJpegQuality);
    // At a frame rate of 25, frames 0, 25 and 50 are key frames; this counts frames, not elapsed
    // time.
    written.key = m_frameCount % m_frameRate == 0;
    written.first = m_frameCount == 0;
    written.time = static_cast<int>(time.toSecsSinceEpoch());
    written.offset = static_cast<int>(m_file.pos());
    const QByteArray header = CRavelinkFrame::FrameHeader(m_kind, static_cast<uint32_t>(written.time),
                                          static_cast<uint32_t>(time.time().msec()), written.key,
                                          static_cast<int>(payload.size()));
    // The count and the times change only after a successful flush, so a failed frame is not
    // counted.
    if (m_file.write(header) != header.size() || m_file.write(payload) != payload.size() || !m_file.flush())
        return false;
    if (m_frameCount++ == 0)
        m_firstTime = time;
    m_lastTime = time;
    return true;
}

void CRavelinkRecorder::WriteHeaderTimes() {
    if (m_frameCount == 0)
        return;
    // Covers file bytes 48 to 67, 64 + 4 - 48 = 20 bytes, so the offsets below are relative to 48.
    QByteArray times(CRavelinkFrame::kLastSecondTimeAt + 4 - CRavelinkFrame::kFirstTimeAt, 0);
    PutInt32(times, 0, static_cast<int32_t>(m_firstTime.toSecsSinceEpoch()));
    PutInt32(times, CRavelinkFrame::kLastTimeAt - CRavelinkFrame::kFirstTimeAt,
             static_cast<int32_t>(m_lastTime.toSecsSinceEpoch()));
    if (m_kind == FrameKind::B3) {
        PutInt32(times, CRavelinkFrame::kFirstSecondTimeAt - CRavelinkFrame::kFirstTimeAt, m_firstTime.time().msec());
        PutInt32(times, CRavelinkFrame::kLastSecondTimeAt - CRavelinkFrame::kFirstTimeAt, m_lastTime.time().msec());
    }
    // This moves the write position into the file header, so no frame may be appended afterwards.
    m_file.seek(CRavelinkFrame::kFirstTimeAt);
    m_file.write(times);
}

void CRavelinkRecorder::Close() {
    if (!m_file.isOpen())
        return;
    WriteHeaderTimes();
    m_file.close();
}
