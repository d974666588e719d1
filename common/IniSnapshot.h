#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// An INI file read and parsed once, for readers of many keys (a site file, a
// skin's layout, DefaultParam.ini, a language file): every lookup answers
// from memory by the rules of CIniFile's reads. Changes made to the file
// afterwards are not seen; where another writer may change the file between
// lookups, read with CIniFile. A snapshot is not changed after it is built,
// so any number of threads may read it.
class CIniSnapshot {
public:
    // Reads the file; a missing or unreadable file reads as an empty one.
    explicit CIniSnapshot(const QString& path);

    // The snapshot of the file as it is now, shared by every caller and read
    // again only when the file on disk is another one or changed its size or
    // times, or changed so recently (two seconds) that its times may not
    // show the next change; an empty one when the file does not exist. Kept
    // per path for the life of the process (for the few files that every
    // window reads: skin layouts, language files). Safe from any thread.
    static std::shared_ptr<const CIniSnapshot> Shared(const QString& path);

    // As CIniFile::GetString and CIniFile::GetInt.
    QString GetString(const QString& section, const QString& key, const QString& defaultValue = QString(),
                      int bufferSize = 0) const;
    int GetInt(const QString& section, const QString& key, int defaultValue) const;

    // The sections once each in file order; the keys of a section, or its
    // keys with their values, each key once with its first value.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    std::vector<std::pair<QString, QString>> Entries(const QString& section) const;

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries;
        QHash<QString, qsizetype> keys; // folded key name -> index in entries
    };

    CIniSnapshot() = default;
    static std::shared_ptr<const CIniSnapshot> Parsed(const QByteArray& bytes);
    void Build(const QByteArray& bytes);
    const Section* Find(const QString& section) const;

    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded section name -> index
};
