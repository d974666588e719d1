#pragma once

#include "platform/garvish/Garvish.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

// One timed download: the recording files of a requested time range, each
// cut at a start and an end offset taken from its frame index, read back as
// a stream header, raw bytes, whole frames, or from a given time. Reads go
// straight into the caller's buffer and never past its size; a frame that
// does not fit is treated like a damaged one and skipped by finding the
// next key frame.
class CTimeClient {
public:
    struct Item {
        QString path;
        QString frameIndexPath;
        int64_t startOffset = 0;
        int64_t startTime = 0;
        int64_t endOffset = 0;
        int64_t endTime = 0; // 0 when the range runs past the last frame
    };

    // Read types; any other type seeks.
    enum Type { kClose = 0, kHeader = 1, kRaw = 3, kFrame = 4 };
    static constexpr uint32_t kStreamMark = 0xABCEDF01;
    static constexpr int kMinHeaderSize = 72;
    static constexpr uint16_t kDiscontinuity = 0x10;

    CTimeClient(int id, const _NETFILE_REQUEST& request);
    CTimeClient(const CTimeClient&) = delete;
    CTimeClient& operator=(const CTimeClient&) = delete;

    int Id() const { return m_id; }
    const std::vector<Item>& Items() const { return m_items; }

    // Cuts the recording by the frame index for [start, end]; false when the
    // index gives no start (the recording adds nothing). Items stay sorted by
    // start time, equal ones in the order they were added.
    bool AddRecordItem(const QString& path, const QString& frameIndexPath, int64_t start, int64_t end);
    int ReadSession(int type, uint8_t* buffer, int size);

    // The file position of the first key frame at or after position, found
    // through windows of size bytes read into window; -1 when none is found
    // or a window holds fewer than 2048 bytes.
    static int64_t FindKeyFrame(std::FILE* file, int64_t position, uint8_t* window, int size, uint32_t& startCode);

private:
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    int ReadHeader(uint8_t* buffer, int size);
    int ReadRaw(uint8_t* buffer, int size);
    int ReadFrame(uint8_t* buffer, int size);
    int Seek(int64_t time);
    int ReadOneFrame(uint8_t* buffer, int size);
    bool ReadFrameAt(int64_t position, uint8_t* buffer, int size, bool resynchronised, int& length);
    bool OpenItem(size_t index, int64_t position);
    bool NextFile();
    bool PastEnd() const;
    int64_t Position() const;

    const int m_id;
    const _NETFILE_REQUEST m_request;
    std::vector<Item> m_items;
    File m_file{nullptr, &std::fclose};
    size_t m_current = 0;
    bool m_afterSeek = false;
};
