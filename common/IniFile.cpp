/*
 * Treats an INI file as a list of classified lines, so an edit changes the lines it concerns and
 * the others are written back from their raw bytes. GetString parses the file at each call and
 * looks up the section, then the key; the listing methods go through CIniSnapshot instead. Writers
 * hold g_writeMutex while they read the file, change the list in memory and save it through
 * SafeFile. WriteString and WriteInt both end in WriteEntries; readers do not take the mutex.
 */
#include "common/IniFile.h"

#include "common/IniSnapshot.h"
#include "common/IniText.h"
#include "common/SafeFile.h"

#include <mutex>
#include <utility>

namespace {
using IniText::LineKind;
using IniText::Lines;

// Writes are read-modify-write of the whole file: one at a time per process.
std::mutex g_writeMutex;

// Gives the first matching header; a later section of the same name stays hidden until the first
// is removed.
int FindSection(const Lines& lines, const QString& section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && IniText::SameName(lines[i].name, section))
            return static_cast<int>(i);
    return -1;
}

// The index after the last line of the section whose header is at header.
int SectionEnd(const Lines& lines, int header) {
    int i = header + 1;
    while (i < static_cast<int>(lines.size()) && lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

int FindKey(const Lines& lines, int header, const QString& key) {
    const int end = SectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Key && IniText::SameName(lines[i].name, key))
            return i;
    return -1;
}

// The index after the last key of the section (or after its header): a key
// is added there, so comments and blank lines before the next section stay
// with it.
int SectionKeysEnd(const Lines& lines, int header) {
    int end = SectionEnd(lines, header);
    // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, end goes
    // from 4 to 3. Without keys it stops at header + 1.
    while (end > header + 1 && lines[end - 1].kind != LineKind::Key)
        --end;
    return end;
}

void InsertLine(Lines& lines, int position, IniText::Line line) {
    // The last line of a file may have no line end; the new text would otherwise run on in that
    // same line.
    if (position > 0 && lines[position - 1].end.isEmpty())
        lines[position - 1].end = QByteArrayLiteral("\r\n");
    lines.insert(lines.begin() + position, std::move(line));
}

IniText::Line KeyLine(const QString& key, const QString& value) {
    return IniText::MakeLine(key + QLatin1Char('=') + IniText::SingleLine(value));
}

bool WriteLines(const QString& path, const Lines& lines) { return SafeFile::SaveBytes(path, IniText::Join(lines)); }

void SetValue(Lines& lines, const QString& sectionName, const QString& keyName, const QString& value) {
    const int header = FindSection(lines, sectionName);
    if (header < 0) {
        InsertLine(lines, static_cast<int>(lines.size()),
                   IniText::MakeLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        InsertLine(lines, static_cast<int>(lines.size()), KeyLine(keyName, value));
    } else if (const int line = FindKey(lines, header, keyName); line >= 0) {
        // Keeps the key's spelling from the file but not the blanks around the equals sign: "Port
        // = 80" set to 90 becomes "Port=90".
        lines[line] = KeyLine(lines[line].name, value);
    } else {
        InsertLine(lines, SectionKeysEnd(lines, header), KeyLine(keyName, value));
    }
}
} // namespace

CIniFile::CIniFile(QString path) : m_path(std::move(path)) {}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& defaultValue,
                            int bufferSize) const {
    const Lines lines = IniText::Read(m_path);
    const int header = FindSection(lines, section);
    const int line = header < 0 ? -1 : FindKey(lines, header, key);
    const QString value = line < 0 ? QString() : IniText::Value(lines[line]);
    // A null pointer means missing and gives the default; a key that is present with an empty
    // value gives an empty text.
    return IniText::Result(line < 0 ? nullptr : &value, defaultValue, bufferSize);
}

int CIniFile::GetInt(const QString& section, const QString& key, int defaultValue) const {
    return IniText::ProfileInt(GetString(section, key), defaultValue);
}

bool CIniFile::WriteString(const QString& section, const QString& key, const QString& value) const {
    return WriteEntries({{section, key, value}});
}

bool CIniFile::WriteEntries(const std::vector<ENTRY>& entries) const {
    std::lock_guard lock(g_writeMutex);
    bool readable = false;
    Lines lines = IniText::Read(m_path, &readable);
    if (!readable) // never replace a file whose contents were not read
        return false;
    // Each entry works on the list as the earlier ones left it, so two entries for one key leave
    // the later value.
    for (const ENTRY& entry : entries)
        SetValue(lines, IniText::SingleLine(entry.section), IniText::SingleLine(entry.key), entry.value);
    return WriteLines(m_path, lines);
}

bool CIniFile::WriteInt(const QString& section, const QString& key, int value) const {
    return WriteString(section, key, QString::number(value));
}

bool CIniFile::Remove(const QString& section, const QString& key) const {
    std::lock_guard lock(g_writeMutex);
    bool readable = false;
    Lines lines = IniText::Read(m_path, &readable);
    const int header = FindSection(lines, section);
    // A file that could not be read has no lines and ends here with false, so it is never saved
    // over. In a readable or missing file, having nothing to remove counts as success.
    if (header < 0)
        return readable;
    if (key.isEmpty()) {
        // Comments and blank lines up to the next header go with the section.
        lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
    } else {
        const int line = FindKey(lines, header, key);
        if (line < 0)
            return true;
        lines.erase(lines.begin() + line);
    }
    return WriteLines(m_path, lines);
}

QStringList CIniFile::Sections() const { return CIniSnapshot(m_path).Sections(); }

QStringList CIniFile::Keys(const QString& section) const { return CIniSnapshot(m_path).Keys(section); }

std::vector<std::pair<QString, QString>> CIniFile::Entries(const QString& section) const {
    return CIniSnapshot(m_path).Entries(section);
}
