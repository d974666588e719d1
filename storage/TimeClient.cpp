/*
 * Serves a time range, spread over several recording files, as one continuous stream.
 * AddRecordItem uses each file's frame index to find where the range starts and ends in it and
 * keeps the items in time order. ReadHeader then delivers a patched file header and places the
 * stream at the first item, after which raw or frame reads advance through the files. They share
 * the open file, its position and the current item, and Seek moves all three. Calls on one object
 * must not overlap.
 */
#include "storage/TimeClient.h"

#include "common/FrameIndex.h"
#include "platform/ravelink/RavelinkFrame.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMinWindow = 2048;
constexpr int kB2 = CRavelinkFrame::kB2HeaderSize;
constexpr int kB3 = CRavelinkFrame::kB3HeaderSize;

std::FILE* OpenRead(const QString& path) {
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}

bool ReadAt(std::FILE* file, int64_t position, void* data, size_t size) {
    return file && fseeko(file, position, SEEK_SET) == 0 && std::fread(data, 1, size, file) == size;
}

// The header at position: B2 from 16 bytes, else B3 from 28.
bool HeaderAt(std::FILE* file, int64_t position, CRavelinkFrame::Header& header) {
    char bytes[kB3];
    if (!ReadAt(file, position, bytes, kB2))
        return false;
    if (CRavelinkFrame::ReadHeader(bytes, kB2, header) && header.kind == CRavelinkFrame::Kind::B2)
        return true;
    // The first read left the file just behind the 16 bytes, so this adds the 12 that complete a
    // B3 header.
    return std::fread(bytes + kB2, 1, kB3 - kB2, file) == kB3 - kB2 && CRavelinkFrame::ReadHeader(bytes, kB3, header);
}

// Reads four bytes, so the caller has to make sure that many remain.
bool IsStartCode(const uint8_t* bytes) {
    return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && (bytes[3] == 0xB2 || bytes[3] == 0xB3);
}

void PutUint32(uint8_t* buffer, int at, uint32_t value) {
    qToLittleEndian(value, buffer + at);
}

} // namespace

CTimeClient::CTimeClient(int id, const _NETFILE_REQUEST& request) : m_id(id), m_request(request) {}

bool CTimeClient::AddRecordItem(const QString& path, const QString& frameIndexPath, int64_t start, int64_t end) {
    QFile index(frameIndexPath);
    if (!index.open(QIODevice::ReadOnly) || !index.seek(sizeof(FRAME_INDEX_HEADER)))
        return false;
    Item item{path, frameIndexPath, 0, 0, 0, 0};
    bool started = false;
    bool ended = false;
    bool first = true;
    FRAME_INDEX_ENTRY previous{};
    FRAME_INDEX_ENTRY entry{};
    while (index.read(reinterpret_cast<char*>(&entry), sizeof(entry)) == sizeof(entry)) {
        if (!started && entry.time > start) {
            // Starts at the last entry not later than start, so the stream covers the requested
            // moment. With entries at 10, 20, 30 and 40 and a range of 25 to 35, it starts at 20
            // and ends at 40. If the very first entry is already later, that one is taken.
            const FRAME_INDEX_ENTRY& taken = first ? entry : previous;
            item.startOffset = taken.offset;
            item.startTime = taken.time;
            started = true;
        }
        if (entry.time > end) {
            item.endOffset = entry.offset;
            item.endTime = entry.time;
            ended = true;
            break;
        }
        previous = entry;
        first = false;
    }
    // The index ran out before the range did, so the last entry marks the end; endTime stays 0.
    if (started && !ended)
        item.endOffset = entry.offset;
    if (!started || item.startOffset <= 0)
        return false;
    // Items may be added in any order. Those with equal start times keep the order in which they
    // were added.
    const auto before = std::upper_bound(m_items.begin(), m_items.end(), item.startTime,
                                         [](int64_t time, const Item& other) { return time < other.startTime; });
    m_items.insert(before, item);
    return true;
}

int64_t CTimeClient::Position() const {
    return m_file ? ftello(m_file.get()) : -1;
}

bool CTimeClient::OpenItem(size_t index, int64_t position) {
    // Closes the old file first, so a failed open leaves no file and the read loops stop.
    m_file.reset();
    if (index >= m_items.size())
        return false;
    m_file.reset(OpenRead(m_items[index].path));
    m_current = index;
    return m_file && fseeko(m_file.get(), position, SEEK_SET) == 0;
}

bool CTimeClient::NextFile() {
    if (m_current + 1 >= m_items.size())
        return false;
    return OpenItem(m_current + 1, m_items[m_current + 1].startOffset);
}

// Only the last item has an end to respect; earlier files are read to their own end. A position
// equal to endOffset is not past it, so the frame that starts there is still delivered.
bool CTimeClient::PastEnd() const {
    return m_current + 1 == m_items.size() && Position() > m_items[m_current].endOffset;
}

int CTimeClient::ReadSession(int type, uint8_t* buffer, int size) {
    switch (type) {
    case kHeader:
        return ReadHeader(buffer, size);
    case kRaw:
        return buffer && size > 0 ? ReadRaw(buffer, size) : 0;
    case kFrame:
        return buffer && size > 0 ? ReadFrame(buffer, size) : 0;
    default:
        // For a seek, size carries the wanted time and the buffer is not used.
        return Seek(size);
    }
}

// Returns size on success, -1 without items, -2 when the first file cannot be opened, -3 for a
// missing or short buffer or a short read, and 0 when a boundary frame has no readable header.
// Calling it again rewinds the stream to its start.
int CTimeClient::ReadHeader(uint8_t* buffer, int size) {
    m_file.reset();
    if (m_items.empty())
        return -1;
    const Item& first = m_items.front();
    const Item& last = m_items.back();
    File file(OpenRead(first.path), &std::fclose);
    if (!file)
        return -2;
    if (!buffer || size < kMinHeaderSize || std::fread(buffer, 1, size_t(size), file.get()) != size_t(size))
        return -3;
    PutUint32(buffer, 16, 2);
    PutUint32(buffer, 68, kStreamMark);
    CRavelinkFrame::Header header;
    if (!HeaderAt(file.get(), first.startOffset, header))
        return 0;
    // The copied header describes the whole first file, so its first and last times are replaced
    // by those of the frames at the range's two ends. The second time exists only in B3 headers.
    PutUint32(buffer, CRavelinkFrame::kFirstTimeAt, header.time);
    if (header.kind == CRavelinkFrame::Kind::B3)
        PutUint32(buffer, CRavelinkFrame::kFirstSecondTimeAt, header.secondTime);
    File lastFile(OpenRead(last.path), &std::fclose);
    if (!HeaderAt(lastFile.get(), last.endOffset, header))
        return 0;
    PutUint32(buffer, CRavelinkFrame::kLastTimeAt, header.time);
    if (header.kind == CRavelinkFrame::Kind::B3)
        PutUint32(buffer, CRavelinkFrame::kLastSecondTimeAt, header.secondTime);
    // Done last, so after any failure above no file is open and reads return nothing.
    OpenItem(0, first.startOffset);
    return size;
}

int CTimeClient::ReadRaw(uint8_t* buffer, int size) {
    int placed = 0;
    while (m_file && !PastEnd()) {
        placed += int(std::fread(buffer + placed, 1, size_t(size - placed), m_file.get()));
        // A full buffer is tested first, so the file is not changed while it may still hold data.
        // With room for 1000 bytes and 600 left in this file, the other 400 come from the next
        // one, beginning at its start offset.
        if (placed == size || !NextFile())
            break;
    }
    return placed;
}

int CTimeClient::ReadFrame(uint8_t* buffer, int size) {
    while (m_file) {
        if (PastEnd())
            return 0;
        if (const int length = ReadOneFrame(buffer, size); length > 0)
            return length;
        if (!NextFile())
            return 0;
    }
    return 0;
}

// One frame at the file position, or 0 when this file has none left.
int CTimeClient::ReadOneFrame(uint8_t* buffer, int size) {
    // Saved because the attempt below moves the file position even when it fails.
    const int64_t position = Position();
    int length = 0;
    if (ReadFrameAt(position, buffer, size, false, length))
        return length;
    uint32_t startCode = 0;
    // The search uses the caller's buffer as its window and overwrites it, which is why the key
    // frame is read again from its position afterwards.
    const int64_t key = FindKeyFrame(m_file.get(), position, buffer, size, startCode);
    if (key >= 0 && ReadFrameAt(key, buffer, size, true, length))
        return length;
    return 0;
}

bool CTimeClient::ReadFrameAt(int64_t position, uint8_t* buffer, int size, bool resynchronised, int& length) {
    CRavelinkFrame::Header header;
    // A frame larger than the buffer is refused like an unreadable header, and ReadOneFrame then
    // looks for a key frame.
    if (!HeaderAt(m_file.get(), position, header) || header.FrameSize() > size)
        return false;
    const int headerSize = header.kind == CRavelinkFrame::Kind::B2 ? kB2 : kB3;
    length = int(header.FrameSize());
    // Goes back to position, since HeaderAt has moved on, so that the buffer gets the header as
    // well and the file ends up at the next frame.
    if (!ReadAt(m_file.get(), position, buffer, size_t(length)))
        return false;
    if (resynchronised || m_afterSeek) {
        // The flags are the last two bytes of either header, 14 of 16 or 26 of 28. Marking them
        // tells the receiver that this frame does not follow the previous one.
        const int flagsAt = headerSize == kB2 ? 14 : 26;
        const uint16_t flags = qFromLittleEndian<uint16_t>(buffer + flagsAt) | kDiscontinuity;
        qToLittleEndian(flags, buffer + flagsAt);
    }
    // Cleared only once a frame is delivered, so a failed attempt keeps the mark for the next.
    m_afterSeek = false;
    return true;
}

int CTimeClient::Seek(int64_t time) {
    const int64_t position = Position();
    const size_t current = m_current;
    for (size_t i = 0; i < m_items.size(); ++i) {
        QFile index(m_items[i].frameIndexPath);
        FRAME_INDEX_HEADER header;
        if (!index.open(QIODevice::ReadOnly) ||
            index.read(reinterpret_cast<char*>(&header), sizeof(header)) != sizeof(header) || header.endTime < time)
            continue;
        FRAME_INDEX_ENTRY entry;
        while (index.read(reinterpret_cast<char*>(&entry), sizeof(entry)) == sizeof(entry)) {
            // Takes the first entry at or after the time: with entries at 10, 20 and 30, a seek to
            // 15 lands on 20.
            if (entry.time < time)
                continue;
            if (!OpenItem(i, entry.offset))
                break;
            m_afterSeek = true;
            return 1;
        }
    }
    // A failed open may have closed the previous file, so the old item is reopened where it was
    // and reading can go on.
    if (position >= 0)
        OpenItem(current, position);
    else
        m_current = current;
    return 0;
}

int64_t CTimeClient::FindKeyFrame(std::FILE* file, int64_t position, uint8_t* window, int size, uint32_t& startCode) {
    for (int64_t windowAt = position;;) {
        if (fseeko(file, windowAt, SEEK_SET) != 0)
            return -1;
        const int got = int(std::fread(window, 1, size_t(size), file));
        // The search gives up on fewer than 2048 bytes, so a smaller buffer never finds a key
        // frame.
        if (got < kMinWindow)
            return -1;
        int walk = 0;
        while (walk + 4 <= got && !IsStartCode(window + walk))
            ++walk;
        // From the first start code on, the walk jumps by whole frames instead of bytes, so start
        // codes inside a frame's data are not mistaken for headers. It stops at a header that
        // cannot be read or a frame that does not fit in the window.
        while (walk + kB2 <= got && IsStartCode(window + walk)) {
            CRavelinkFrame::Header header;
            if (!CRavelinkFrame::ReadHeader(reinterpret_cast<const char*>(window + walk), got - walk, header) ||
                walk + header.FrameSize() > got)
                break;
            if (header.key) {
                startCode = qFromBigEndian<uint32_t>(window + walk);
                fseeko(file, windowAt + walk, SEEK_SET);
                return windowAt + walk;
            }
            walk += int(header.FrameSize());
        }
        windowAt += got;
    }
}
