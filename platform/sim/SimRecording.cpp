/*
 * Writes a recording, its frame index and the end time of its store entry in step, one frame at a
 * time. Open has the store create the files and must succeed before frames are written. The frame
 * index is optional: when writing it fails it is closed, and that closed state makes later frames
 * skip it while the recording goes on.
 */
#include "platform/sim/SimRecording.h"

#include "common/FrameIndex.h"
#include "common/RecordIndex.h"

#include <cstring>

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
    // The store must come first because it fills m_files, whose paths the two opens below use.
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
    // Zero-initialised, so the end time stays 0 until the first frame is appended.
    FRAME_INDEX_HEADER header{};
    std::memcpy(header.magic, CRecordIndex::Magic(), sizeof(header.magic));
    header.version = 1;
    header.codec = kCodec;
    header.frameRate = m_stream.frameRate & 0xFFFF;
    header.width = static_cast<int16_t>(m_stream.size.width());
    header.height = static_cast<int16_t>(m_stream.size.height());
    header.audio = m_stream.audio ? 1 : 0;
    header.startTime = static_cast<int32_t>(start);
    header.reasons = m_reasons;
    return m_frameIndex.write(reinterpret_cast<const char*>(&header), sizeof(header)) == sizeof(header);
}

bool CSimRecording::WriteFrame(const QImage& frame, const QDateTime& time) {
    CRavelinkRecorder::FrameWritten written;
    // A frame that fails here leaves both the frame index and the store's end time untouched, so
    // neither refers to a frame that was not written.
    if (!m_recorder.WriteFrame(frame, time, written))
        return false;
    AppendFrameIndexEntry(written);
    m_store.SetEndTime(m_files.indexPath, m_files.entryOffset, written.time);
    return true;
}

void CSimRecording::AppendFrameIndexEntry(const CRavelinkRecorder::FrameWritten& written) {
    if (!m_frameIndex.isOpen())
        return;
    const auto time = static_cast<int32_t>(written.time);
    // The counter is raised before use, so the first entry has number 1.
    const FRAME_INDEX_ENTRY entry{++m_frames, written.key ? 1 : 0, time, static_cast<int32_t>(written.offset)};
    // The header's end time is overwritten in place, then the position must return to the end or
    // the entry would land on top of earlier data. The flush hands every frame's entry to the
    // system while the recording is still running.
    if (!m_frameIndex.seek(offsetof(FRAME_INDEX_HEADER, endTime)) ||
        m_frameIndex.write(reinterpret_cast<const char*>(&time), sizeof(time)) != sizeof(time) ||
        !m_frameIndex.seek(m_frameIndex.size()) ||
        m_frameIndex.write(reinterpret_cast<const char*>(&entry), sizeof(entry)) != sizeof(entry) ||
        !m_frameIndex.flush())
        m_frameIndex.close();
}

void CSimRecording::Close() {
    m_recorder.Close();
    m_frameIndex.close();
}
