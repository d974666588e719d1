/*
 * Keeps the language section of each file as a hash under folded keys, cached by path and shared
 * among callers. Of parses a file again when its time or size has changed. A table is const once
 * built, so a caller can go on using the one it holds after the cache has replaced it.
 */
#include "common/LangTable.h"

#include "common/IniFile.h"
#include "common/LangKeys.h"
#include "common/TextCodec.h"

#include <QDateTime>
#include <QFileInfo>
#include <mutex>

namespace {
// Keys match like the INI module's names: ASCII letters regardless of case.
QString FoldKey(QString key) {
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return key;
}

struct CachedTable {
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const CLangTable> table;
};

std::mutex g_cacheMutex;
QHash<QString, CachedTable> g_cache;
} // namespace

CLangTable::CLangTable(const std::vector<std::pair<QString, QString>>& entries) {
    m_values.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto& [key, value] : entries) {
        const QString folded = FoldKey(key);
        // The first of several matching keys wins; "ABC" and "abc" count as one.
        if (!m_values.contains(folded))
            m_values.insert(folded, value);
    }
}

std::shared_ptr<const CLangTable> CLangTable::Of(const QString& path) {
    const QFileInfo info(path);
    // Held through the parsing too, so two threads asking for the same new file do not both read
    // it.
    std::lock_guard lock(g_cacheMutex);
    if (!info.isFile()) {
        // Frees the cache's share only; callers still holding the table keep it alive.
        g_cache.remove(path);
        return nullptr;
    }
    // A new path gets an entry with a null table here, which forces the first parse.
    CachedTable& cached = g_cache[path];
    if (!cached.table || cached.modified != info.lastModified() || cached.size != info.size()) {
        cached.modified = info.lastModified();
        cached.size = info.size();
        cached.table = std::make_shared<CLangTable>(CIniFile(path).Entries(QString::fromLatin1(LangKeys::kSection)));
    }
    return cached.table;
}

QString CLangTable::Value(const QString& key, int bufferSize) const {
    const QString value = m_values.value(FoldKey(key));
    // A character takes at most four bytes in the code page.
    if (bufferSize <= 0 || value.size() * 4 < bufferSize)
        return value;
    // One byte of the buffer is kept for a terminator: with 520, a text of 130 characters is
    // encoded and cut to 519 bytes if longer.
    return TextCodec::Decode(TextCodec::CutToBytes(TextCodec::Encode(value), bufferSize - 1));
}

bool CLangTable::Contains(const QString& key) const { return m_values.contains(FoldKey(key)); }
