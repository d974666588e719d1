#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// INI files with the semantics of the Windows profile functions
// (GetPrivateProfileString / GetPrivateProfileInt / WritePrivateProfileString):
// sections and keys are matched regardless of the case of any letter, the
// first match wins, names and values are trimmed of blanks (space, tab, \v,
// \f), text is stored in the code page with CRLF line ends (LF and a lone CR
// end a line too). Lines starting with ';' are comments.
// Every INI file of the system goes through this class. Each call reads the
// file as it is on disk, so several objects may point at one file and see
// each other's writes; a reader of many keys from a file that nobody writes
// meanwhile reads it once with CIniSnapshot.
class CIniFile {
public:
    explicit CIniFile(QString path);

    const QString& Path() const { return m_path; }

    // The value, or defaultValue without its trailing blanks when the section
    // or key is missing. One pair of matching quotes (double or single)
    // around the value is dropped. The result is cut as a caller's buffer of
    // bufferSize bytes would cut it (bufferSize - 1 encoded bytes, on a
    // character boundary); 0 means no cut.
    QString GetString(const QString& section, const QString& key, const QString& defaultValue = QString(),
                      int bufferSize = 0) const;
    // Reads like GetPrivateProfileInt: optional sign, leading decimal digits
    // (an "0x" prefix reads hex); no digits give 0; a missing key or an
    // empty value gives defaultValue.
    int GetInt(const QString& section, const QString& key, int defaultValue) const;

    // Writes the value, creating the file, section or key as needed; every
    // other line of the file stays as it is. A line break in the section,
    // key or value becomes a space. The file is saved atomically.
    bool WriteString(const QString& section, const QString& key, const QString& value) const;
    bool WriteInt(const QString& section, const QString& key, int value) const;
    // Writes many values in one atomic save, in order, as WriteString would.
    struct ENTRY {
        QString section;
        QString key;
        QString value;
    };
    bool WriteEntries(const std::vector<ENTRY>& entries) const;
    // Removes a key, or a whole section when key is empty.
    bool Remove(const QString& section, const QString& key = QString()) const;

    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    // The keys of a section with their values in file order, each key once
    // with its first value; values are read as GetString reads them.
    std::vector<std::pair<QString, QString>> Entries(const QString& section) const;

private:
    QString m_path;
};
