#pragma once

#include <QString>

#include <array>

// One language file of the language folder: its [LANGINFO] names and path.
struct LANGUAGE_ENTRY {
    QString name;     // LanguageName
    QString showName; // LanguageShowName
    QString path;     // full path of the file
};

// The interface languages: the files of <program folder>/lang_OstrelClient
// that name themselves, at most kMaxEntries, and the one selected.
class CLanguageTable {
public:
    static constexpr int kMaxEntries = 10;
    static inline const QString kFolder = QStringLiteral("lang_OstrelClient");

    // Fills the table from the language folder (files in name order; a file
    // without LanguageName takes no entry, folders are skipped).
    void Enumerate();
    // Selects the language of that name, or the one lang.ini names
    // ([LANGUAGE] showLang, default "chinese") when name is empty. A hit
    // returns the entry's file; no hit returns an empty path. The name is
    // compared without regard to case; an empty name meets the first unused
    // entry of a table that is not full.
    QString Select(const QString& name);

    const QString& Language() const { return m_language; }
    const std::array<LANGUAGE_ENTRY, kMaxEntries>& Entries() const { return m_entries; }

    // 0 for "chinese", 2 for "chinTra", 1 for every other name (no case).
    static int LanguageIndex(const QString& language);

private:
    std::array<LANGUAGE_ENTRY, kMaxEntries> m_entries;
    QString m_language;
};
