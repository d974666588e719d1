#include "platform/ravelink/RavelinkRecorder.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kJpegQuality = 60;

void PutInt32(QByteArray& bytes, int offset, int32_t value) {
    qToLittleEndian(value, bytes.data() + offset);
}

void PutUInt16(QByteArray& bytes, int offset, uint16_t value) {
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

CRavelinkRecorder::CRavelinkRecorder(FrameKind kind, QSize size, int frameRate, int channel)
    : m_kind(kind), m_size(size), m_frameRate(std::max(1, frameRate)), m_channel(channel) {}

CRavelinkRecorder::~CRavelinkRecorder() {
    Close();
}

QByteArray CRavelinkRecorder::FrameHeader(FrameKind kind, uint32_t time, uint32_t milliseconds, bool key,
                                          int payloadSize) {
    QByteArray header(kind == FrameKind::B2 ? 16 : 28, 0);
    header[2] = 0x01;
    header[3] = char(kind == FrameKind::B2 ? 0xB2 : 0xB3);
    PutInt32(header, 4, static_cast<int32_t>(time));
    if (kind == FrameKind::B2) {
        PutInt32(header, 8, payloadSize);
        PutUInt16(header, 14, key ? 0x20 : 0);
    } else {
        PutInt32(header, 8, static_cast<int32_t>(milliseconds));
        PutInt32(header, 12, key ? 1 : 0);
        PutInt32(header, 20, payloadSize);
    }
    return header;
}

bool CRavelinkRecorder::Open(const QString& path) {
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header(kFileHeaderSize, 0);
    header.replace(0, 8, "RAVELREC");
    PutInt32(header, 16, 1);
    PutInt32(header, 20, m_size.width());
    PutInt32(header, 24, m_size.height());
    PutInt32(header, 28, m_frameRate);
    PutInt32(header, 32, static_cast<int32_t>(m_kind));
    PutInt32(header, 36, m_channel);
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
    written.key = m_frameCount % m_frameRate == 0;
    written.first = m_frameCount == 0;
    written.time = static_cast<int>(time.toSecsSinceEpoch());
    written.offset = static_cast<int>(m_file.pos());
    const QByteArray header = FrameHeader(m_kind, static_cast<uint32_t>(written.time),
                                          static_cast<uint32_t>(time.time().msec()), written.key,
                                          static_cast<int>(payload.size()));
    if (m_file.write(header) != header.size() || m_file.write(payload) != payload.size())
        return false;
    if (m_frameCount++ == 0)
        m_firstTime = time;
    m_lastTime = time;
    return true;
}

void CRavelinkRecorder::WriteHeaderTimes() {
    if (m_frameCount == 0)
        return;
    QByteArray times(20, 0);
    PutInt32(times, 0, static_cast<int32_t>(m_firstTime.toSecsSinceEpoch()));
    PutInt32(times, 4, static_cast<int32_t>(m_lastTime.toSecsSinceEpoch()));
    if (m_kind == FrameKind::B3) {
        PutInt32(times, 12, m_firstTime.time().msec());
        PutInt32(times, 16, m_lastTime.time().msec());
    }
    m_file.seek(48);
    m_file.write(times);
}

void CRavelinkRecorder::Close() {
    if (!m_file.isOpen())
        return;
    WriteHeaderTimes();
    m_file.close();
}
