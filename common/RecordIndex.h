#pragma once

#include <QString>

#include <cstdint>

// The index files of a recording folder ("indexrec", "indexjpeg",
// "indexbmp"): a 1024-byte header, then 788-byte entries in the order the
// files were created. Entries are appended and later rewritten in place,
// never removed. All numbers little-endian.

// 1024 bytes: "PLENVAROSTEAD" NUL-padded to 16 bytes, int32 version 1, zeros.
struct RECORD_INDEX_HEADER {
    char magic[16];
    int32_t version;
    char reserved[1004];
};
static_assert(sizeof(RECORD_INDEX_HEADER) == 1024);

struct RECORD_INDEX_ENTRY {
    char fileName[256];       // no folder, NUL-terminated, code page
    char frameIndexName[256]; // recordings only
    char serverName[256];
    int32_t channel;          // zero-based
    int32_t reasons;          // record-reason bits
    int32_t startTime;        // seconds since 1970
    int32_t endTime;          // 0 while a recording is open
    int32_t flags;            // kDeleted, kKeep
};
static_assert(sizeof(RECORD_INDEX_ENTRY) == 788);

class CRecordIndex {
public:
    static constexpr int kHeaderSize = sizeof(RECORD_INDEX_HEADER);
    static constexpr int kEntrySize = sizeof(RECORD_INDEX_ENTRY);
    // Flags: the cleanup has deleted the file and its frame index; the
    // cleanup never selects the entry.
    static constexpr int32_t kDeleted = 2;
    static constexpr int32_t kKeep = 1;

    // The magic, NUL-padded to 16 bytes (also the frame index's).
    static const char* Magic();
    static RECORD_INDEX_HEADER NewHeader();
    // The header's magic matches, compared as a NUL-terminated text.
    static bool IsValid(const RECORD_INDEX_HEADER& header);

    // An entry with the texts in the code page, cut to their fields.
    static RECORD_INDEX_ENTRY NewEntry(const QString& fileName, const QString& frameIndexName,
                                       const QString& serverName, int channel, int reasons, int64_t start,
                                       int64_t end);
    static QString FileName(const RECORD_INDEX_ENTRY& entry);
    static QString FrameIndexName(const RECORD_INDEX_ENTRY& entry);
    static QString ServerName(const RECORD_INDEX_ENTRY& entry);

    // Appends the entry, writing a header first into an empty file; the
    // entry's offset, or -1 when the file cannot be written (then no part
    // of it stays). A file with a damaged or cut header is kept aside
    // (SafeFile::KeepDamaged) and a new one begun; a part of an entry at
    // the end is cut off first.
    static int64_t Append(const QString& indexPath, const RECORD_INDEX_ENTRY& entry);
    // Rewrites the start time (when start is not 0) and the end time (when
    // end is not 0) of the entry at offset; false for an offset inside the
    // header, a file that cannot be opened or an entry that cannot be read.
    static bool UpdateTimes(const QString& indexPath, int64_t offset, int64_t start, int64_t end);
    // Sets kDeleted on the entry at offset; false as for UpdateTimes.
    static bool MarkDeleted(const QString& indexPath, int64_t offset);
};
