#pragma once

#include "common/RecordIndex.h"
#include "storage/RecordSearchCond.h"

#include <QStringList>

#include <functional>
#include <optional>

// Finds recordings and snapshots through the index files of the recording
// roots: day folders (eight digits) inside the condition's dates, server
// folders of the condition's server (or all), and the entries of their
// "indexrec", "indexjpeg" or "indexbmp" that match. Takes no lock: an entry
// being appended ends the reading at its short read.
class CRecordSearch {
public:
    // The device text of a server of that name; nothing when there is none.
    using ServerLookup = std::function<std::optional<QString>(const QString& serverName)>;

    CRecordSearch(const RECORD_SEARCH_COND& cond, ServerLookup lookup);

    void Search(const QStringList& roots, const RecordSearchCallback& callback) const;
    // The entry rules, without the file's existence.
    bool Matches(const RECORD_INDEX_ENTRY& entry) const;

private:
    void SearchDay(const QString& dayFolder, const RecordSearchCallback& callback) const;
    void ReadIndexFile(const QString& serverFolder, const RecordSearchCallback& callback) const;
    bool MatchesType(const QByteArray& fileName) const;
    QString IndexName() const;

    RECORD_SEARCH_COND m_cond;
    ServerLookup m_lookup;
    QString m_server;
    int64_t m_start = 0;
    int64_t m_end = 0;
};
