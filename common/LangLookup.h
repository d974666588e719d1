#pragma once

#include <QString>

class CIniSnapshot;

// The lookups in an explicitly named language file. A key that the file
// lacks, or a file that does not exist, reads as an empty text.
namespace LangLookup {

// Values are read into a 520-byte buffer (519 bytes), the title into 100.
inline constexpr int kTextBuffer = 520;
inline constexpr int kTitleBuffer = 100;

// The application's title in this language.
QString ReadLangName(const QString& file);
QString ReadLangString(int id, const QString& file);
// control 0 reads the dialog's caption.
QString ReadLangDlgText(int dialog, int control, const QString& file);
QString ReadLangMenuText(int menu, int command, const QString& file);
// The value of a key of the language section of an already loaded file.
QString ReadValue(const CIniSnapshot& table, const QString& key, int bufferSize);

} // namespace LangLookup
