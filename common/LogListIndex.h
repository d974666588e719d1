#pragma once

#include "common/SysLogRecord.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CLogSortFields;

// The log viewer's working copy of the records it shows: a temporary index
// file logindex<n> of SYSLOG_RECORDs in the working folder, sorted by a
// column and read a page at a time. The sort keeps the order of the records
// beside the file (a number per record) instead of moving 410-byte records
// around the file; reading follows that order.
class CLogListIndex {
public:
    // The index files are created in folder; empty means the working folder.
    explicit CLogListIndex(QString folder = QString());
    virtual ~CLogListIndex();
    CLogListIndex(const CLogListIndex&) = delete;
    CLogListIndex& operator=(const CLogListIndex&) = delete;

    // Closes the handles, deletes the index file and sets count and page to 0.
    void DeleteIndexFile();
    // Deletes the old index file, then takes the first of logindex0 ...
    // logindex99999 that can be opened for writing (created or truncated).
    bool CreateIndexFile();
    // Closes both handles and opens the index file for reading, in file order.
    bool OpenForRead();
    // The index without a copy: the records of source whose type accept
    // takes, read from source itself in its order (the viewer's own
    // delete starts a new index). The time fields are gathered in the same
    // pass, so that the first sort by time reads nothing more. Replaces any
    // index file; false when source cannot be read.
    bool OpenOver(const QString& source, const std::function<bool(uint8_t type)>& accept);
    // Reads the next record; false without a read handle or at the end.
    bool ReadNext(SYSLOG_RECORD& record);
    // Positions the reading at the first record of page; false without a
    // read handle or when page is not below the page count.
    bool SeekPage(unsigned page);
    // Sorts every whole record of the index file by column (0 time, 1 object
    // name, 2 channel as a signed byte, 3 user, other: event text; texts
    // byte-wise); equal records keep the order of the previous sort (file
    // order after OpenForRead). Reading then follows the new order from its
    // first record. False without a read handle or when
    // the file cannot be read.
    bool SortRecords(int column, bool ascending);

    // The path of the index file, where the viewer extracts the records.
    const QString& Path() const { return m_szPath; }
    int Count() const { return m_nCount; }
    void SetCount(int count) { m_nCount = count; }
    int PageSize() const { return m_nPageSize; }
    void SetPageSize(int pageSize) { m_nPageSize = pageSize; }
    int CurrentPage() const { return m_nCurPage; }
    int PageCount() const;

private:
    void CloseHandles();
    // The record number in the read file of the index's record i.
    qint64 RecordNumber(qint64 i) const { return m_subset.empty() && !m_overSource ? i : m_subset[size_t(i)]; }
    bool GatherFields(CLogSortFields& fields);

    QString m_folder;
    int m_nCount = 0;
    int m_nPageSize = 10;
    int m_nCurPage = 0;
    QFile m_write;
    QFile m_read;
    QString m_szPath;
    std::vector<uint32_t> m_order; // index records in sorted order; empty: index order
    qint64 m_position = 0;         // the place in that order of the next record read
    bool m_overSource = false;     // reading a source file through m_subset
    std::vector<uint32_t> m_subset; // over a source: its record numbers of the index records
    std::unique_ptr<CLogSortFields> m_timeFields; // gathered by OpenOver for the first sort
};
