#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// One file found by a record search (336 bytes, little-endian), the record
// of the result index file.
struct FILE_SEARCH_RECORD {
    char server[40]; // zero-terminated
    int32_t channel; // zero-based
    int32_t unused;
    int64_t start; // seconds since 1970
    int64_t end;
    int64_t size;   // bytes
    char path[264]; // on this computer, or on the serving computer
};
static_assert(sizeof(FILE_SEARCH_RECORD) == 336);
static_assert(offsetof(FILE_SEARCH_RECORD, start) == 48);
static_assert(offsetof(FILE_SEARCH_RECORD, path) == 72);

// The result of a record search, kept in a temporary file fileindex<n> so
// that a search may find any number of files, read one page at a time and
// sorted by column. It remembers where the results came from: the local
// disks, or a remote server with the login its downloads need.
//
// Create, then AddRecord (from one thread at a time, the search's), then
// FinishWrite; reading and sorting follow on the reader's thread. A sort
// keeps the new order beside the file instead of rewriting it, and covers
// every record.
class CFileListIndex {
public:
    // The index files are created in folder; empty means the working folder.
    explicit CFileListIndex(QString folder = QString());
    ~CFileListIndex();
    CFileListIndex(const CFileListIndex&) = delete;
    CFileListIndex& operator=(const CFileListIndex&) = delete;

    // Deletes the previous file and opens the first of fileindex0 ...
    // fileindex99999 that can be written (emptied); the login is kept for
    // remote results only. False when none can be opened.
    bool Create(bool remote, int kind, const QByteArray& address = {}, uint16_t port = 0,
                const QByteArray& user = {}, const QByteArray& password = {});
    // Appends a record; false without a writer or on a short write.
    bool AddRecord(const FILE_SEARCH_RECORD& record);
    // Ends the writing and opens the file for reading in file order.
    bool FinishWrite();
    // Closes the file, deletes it, count 0.
    void DeleteIndexFile();

    int GetPageCount() const;
    // Positions the reading at the page's first record; false without a
    // reader or when page is not below the page count.
    bool SetPage(int page);
    bool ReadNext(FILE_SEARCH_RECORD& record);
    // The record of row on the current page.
    bool ReadRecord(int row, FILE_SEARCH_RECORD& record) const;
    // Sorts by column: 1 server name (bytes), 2 channel, 3 size, 4 start,
    // other: end; numbers signed. Equal keys keep their order. Reading
    // starts again at the first record.
    bool SortByColumn(int column, bool ascending);

    int Count() const { return m_count; }
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int size) { m_pageSize = size; }
    int CurrentPage() const { return m_page; }
    bool IsRemote() const { return m_remote; }
    int Kind() const { return m_kind; }
    const QByteArray& Address() const { return m_address; }
    uint16_t Port() const { return m_port; }
    const QByteArray& User() const { return m_user; }
    const QByteArray& Password() const { return m_password; }
    const QString& Path() const { return m_path; }

private:
    bool ReadAt(int64_t position, FILE_SEARCH_RECORD& record) const;

    QString m_folder;
    int m_count = 0;
    int m_pageSize = 10;
    int m_page = 0;
    int64_t m_position = 0;
    std::mutex m_writeLock;
    QFile m_write;
    QFile m_read;
    QString m_path;
    std::vector<uint32_t> m_order; // record numbers in sorted order; empty: file order
    bool m_remote = false;
    int m_kind = 1;
    QByteArray m_address;
    uint16_t m_port = 0;
    QByteArray m_user;
    QByteArray m_password;
};
