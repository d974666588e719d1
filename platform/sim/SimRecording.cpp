#include "platform/sim/SimRecording.h"

#include <QtEndian>

namespace {

void PutInt32(QByteArray& bytes, int offset, int64_t value) {
    qToLittleEndian(static_cast<int32_t>(value), bytes.data() + offset);
}

void PutInt16(QByteArray& bytes, int offset, int value) {
    qToLittleEndian(static_cast<int16_t>(value), bytes.data() + offset);
}

constexpr int kEndTimeAt = 44;

} // namespace

CSimRecording::CSimRecording(CSimRecordStore& store, int channel, int reasons, const Stream& stream)
    : m_store(store),
      m_channel(channel),
      m_reasons(reasons),
      m_stream(stream),
      m_recorder(CRavelinkRecorder::FrameKind::B2, stream.size, stream.frameRate, channel) {}

CSimRecording::~CSimRecording() {
    Close();
}

bool CSimRecording::Open(const QDateTime& time) {
    if (!m_store.CreateRecording(m_channel, m_reasons, time, m_files) || !m_recorder.Open(m_files.path))
        return false;
    m_started = time;
    m_frameIndex.setFileName(m_files.frameIndexPath);
    if (!m_frameIndex.open(QIODevice::ReadWrite | QIODevice::Truncate) ||
        !WriteFrameIndexHeader(time.toSecsSinceEpoch()))
        m_frameIndex.close(); // the recording goes on without it
    return true;
}

bool CSimRecording::WriteFrameIndexHeader(int64_t start) {
    QByteArray header(kFrameIndexHeaderSize, 0);
    header.replace(0, 16, CSimRecordStore::Magic());
    PutInt32(header, 16, 1);
    PutInt32(header, 20, kCodec);
    PutInt32(header, 24, m_stream.frameRate & 0xFFFF);
    PutInt16(header, 28, m_stream.size.width());
    PutInt16(header, 30, m_stream.size.height());
    PutInt32(header, 32, m_stream.audio ? 1 : 0);
    PutInt32(header, 40, start);
    PutInt32(header, 48, m_reasons);
    return m_frameIndex.write(header) == header.size();
}

bool CSimRecording::WriteFrame(const QImage& frame, const QDateTime& time) {
    CRavelinkRecorder::FrameWritten written;
    if (!m_recorder.WriteFrame(frame, time, written))
        return false;
    AppendFrameIndexEntry(written);
    m_store.SetEndTime(m_files.indexPath, m_files.entryOffset, written.time);
    return true;
}

void CSimRecording::AppendFrameIndexEntry(const CRavelinkRecorder::FrameWritten& written) {
    if (!m_frameIndex.isOpen())
        return;
    QByteArray end(4, 0);
    PutInt32(end, 0, written.time);
    QByteArray entry(kFrameIndexEntrySize, 0);
    PutInt32(entry, 0, ++m_frames);
    PutInt32(entry, 4, written.key ? 1 : 0);
    PutInt32(entry, 8, written.time);
    PutInt32(entry, 12, written.offset);
    if (!m_frameIndex.seek(kEndTimeAt) || m_frameIndex.write(end) != end.size() ||
        !m_frameIndex.seek(m_frameIndex.size()) || m_frameIndex.write(entry) != entry.size() ||
        !m_frameIndex.flush())
        m_frameIndex.close();
}

void CSimRecording::Close() {
    m_recorder.Close();
    m_frameIndex.close();
}
