/*
 * Indexes a recording once and then serves payloads by frame number. Open walks from header to
 * header without reading whole payloads, storing each frame's place and time; FrameAt searches
 * that index and Payload seeks with it. The file stays open between calls for this.
 */
#include "platform/ravelink/RavelinkRecordingFile.h"

#include "platform/ravelink/RavelinkFrame.h"

#include <QtEndian>
#include <algorithm>

namespace {
constexpr int kFrameRateAt = 28;
constexpr int kLargestHeader = CRavelinkFrame::kB3HeaderSize + CRavelinkFrame::kB3ExtensionSize;
} // namespace

bool CRavelinkRecordingFile::Open(const QString& path) {
    m_frames.clear();
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = m_file.read(CRavelinkFrame::kFileHeaderSize);
    if (head.size() != CRavelinkFrame::kFileHeaderSize || !head.startsWith("RAVELREC"))
        return false;
    // The lower bound keeps the division below from failing on a stored rate of 0.
    const int frameRate = std::clamp(qFromLittleEndian<int32_t>(head.constData() + kFrameRateAt), 1, 1000);
    const int64_t size = m_file.size();
    int64_t at = CRavelinkFrame::kFileHeaderSize;
    uint32_t second = 0;
    int inSecond = 0;
    while (at < size && m_file.seek(at)) {
        const QByteArray bytes = m_file.read(kLargestHeader);
        CRavelinkFrame::Header header;
        // A frame cut off at the end stops the walk, and the whole frames before it stay usable.
        if (!CRavelinkFrame::ReadHeader(bytes.constData(), bytes.size(), header) ||
            at + header.FrameSize() > size)
            break;
        inSecond = header.time == second ? inSecond + 1 : 0;
        second = header.time;
        const int64_t ms = header.kind == CRavelinkFrame::Kind::B3
                               ? int64_t(header.secondTime % 1000)
                               : std::min<int64_t>(999, int64_t(inSecond) * 1000 / frameRate);
        const int64_t payloadOffset = at + header.FrameSize() - header.payloadSize;
        m_frames.push_back({payloadOffset, header.payloadSize, int64_t(header.time) * 1000 + ms});
        at += header.FrameSize();
    }
    return !m_frames.empty();
}

int CRavelinkRecordingFile::FrameAt(int64_t timeMs) const {
    // The search relies on times that never decrease. With times 1000, 1040 and 1040, asking for
    // 1040 gives frame 2, the later of the equals.
    const auto after = std::upper_bound(m_frames.begin(), m_frames.end(), timeMs,
                                        [](int64_t t, const Frame& frame) { return t < frame.timeMs; });
    return after == m_frames.begin() ? 0 : int(after - m_frames.begin()) - 1;
}

QByteArray CRavelinkRecordingFile::Payload(int frame) {
    if (frame < 0 || frame >= FrameCount() || !m_file.seek(m_frames[size_t(frame)].payloadOffset))
        return QByteArray();
    const QByteArray payload = m_file.read(m_frames[size_t(frame)].payloadSize);
    // A short read yields an empty array, not a truncated picture.
    return payload.size() == m_frames[size_t(frame)].payloadSize ? payload : QByteArray();
}
