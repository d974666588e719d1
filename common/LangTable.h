#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The texts of one language file's [STRINGTABLE] in memory. A language file
// holds thousands of keys, so it is parsed once (by the INI module's rules:
// first match, case-insensitive keys, trimmed and unquoted values) and
// parsed again whenever the file on disk changes, so that a changed or newly
// selected file takes effect for every lookup that follows.
class CLangTable {
public:
    explicit CLangTable(const std::vector<std::pair<QString, QString>>& entries);

    // The table of the file at path; null when the file does not exist or
    // cannot be read. Safe to call from any thread.
    static std::shared_ptr<const CLangTable> Of(const QString& path);

    // The value of key, cut as a buffer of bufferSize bytes would cut it
    // (bufferSize - 1 encoded bytes on a character boundary); empty when the
    // key is missing.
    QString Value(const QString& key, int bufferSize) const;
    bool Contains(const QString& key) const;

private:
    QHash<QString, QString> m_values;
};
