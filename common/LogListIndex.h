#pragma once

#include "common/SysLogRecord.h"

#include <QFile>
#include <QString>

// The log viewer's working copy of the records it shows: a temporary index
// file logindex<n> of SYSLOG_RECORDs in the working folder, sorted in place
// by a column and read a page at a time.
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
    // Closes both handles and opens the index file for reading.
    bool OpenForRead();
    // Reads the next record; false without a read handle or at the end.
    bool ReadNext(SYSLOG_RECORD& record);
    // Positions the read handle at the first record of page; false without a
    // read handle or when page is not below the page count.
    bool SeekPage(unsigned page);
    // Sorts every record of the index file by column (0 time, 1 object name,
    // 2 channel as a signed byte, 3 user, other: event text; texts byte-wise)
    // and rewrites the file in the new order; equal records keep their order.
    // The read handle stays open. False without a read handle or when the
    // file cannot be rewritten.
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

    QString m_folder;
    int m_nCount = 0;
    int m_nPageSize = 10;
    int m_nCurPage = 0;
    QFile m_write;
    QFile m_read;
    QString m_szPath;
};
