/*
 * Lists the language files in a fixed table and finds the one to use by its name. Enumerate fills
 * the table from the front without gaps, and Select relies on that to stop at the first entry
 * without a name, so Enumerate has to run first.
 */
#include "app/startup/LanguageTable.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

#include <QDir>

namespace {

constexpr int kNameBuffer = 260;

} // namespace

void CLanguageTable::Enumerate() {
    m_entries.fill(LANGUAGE_ENTRY());
    const QDir folder(CProgramFolder::File(kFolder));
    int next = 0;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (next == kMaxEntries)
            break;
        const CIniFile ini(file.absoluteFilePath());
        const QString name = ini.GetString(QStringLiteral("LANGINFO"), QStringLiteral("LanguageName"), QString(),
                                           kNameBuffer);
        if (name.isEmpty())
            continue;
        // The index moves on only for a file with a name, so skipped files leave no gap.
        LANGUAGE_ENTRY& entry = m_entries[next++];
        entry.path = file.absoluteFilePath();
        entry.name = name;
        entry.showName = ini.GetString(QStringLiteral("LANGINFO"), QStringLiteral("LanguageShowName"), QString(),
                                       kNameBuffer);
    }
}

QString CLanguageTable::Select(const QString& name) {
    // The wanted name is kept even when no file matches, and Language() then returns it all the
    // same.
    m_language = name;
    if (m_language.isEmpty()) {
        const CIniFile langIni(CProgramFolder::File(QStringLiteral("lang.ini")));
        m_language = langIni.GetString(QStringLiteral("LANGUAGE"), QStringLiteral("showLang"),
                                       QStringLiteral("chinese"), kNameBuffer);
    }
    for (const LANGUAGE_ENTRY& entry : m_entries) {
        // Of two files with the same language name the first in file name order wins.
        if (entry.name.compare(m_language, Qt::CaseInsensitive) == 0)
            return entry.path;
        if (entry.name.isEmpty())
            break;
    }
    return QString();
}

int CLanguageTable::LanguageIndex(const QString& language) {
    if (language.compare(QStringLiteral("chinese"), Qt::CaseInsensitive) == 0)
        return 0;
    if (language.compare(QStringLiteral("chinTra"), Qt::CaseInsensitive) == 0)
        return 2;
    return 1;
}
