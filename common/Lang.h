#pragma once

#include "common/LangFormat.h"

#include <QString>

// The language layer's texts: numbered texts and formats from the selected
// language file (the windows' side is controls/LangWidgets.h). When no file
// is selected, or the selected file does not exist, numbered texts come from
// the built-in string table; a key missing from an existing file reads as an
// empty text.

// The current language file (its full path); empty when none is selected.
// Set by the application's language selection, read from any thread.
QString GetLangFile();
void SetLangFile(const QString& path);

// True when the language file is named and exists.
bool LangFileExists(const QString& langFile);

// The text of that number from the language file when it exists (empty when
// the file lacks it), otherwise from the built-in string table.
QString GetLangStringFrom(unsigned id, const QString& langFile);
// The text of that number from the current language file.
QString GetLangString(unsigned id);

// The text of that number formatted like printf with the values, cut to 520
// bytes. A language file's text is taken as the format only when its
// conversions are those of the built-in text; otherwise the built-in text is.
QString FormatLangStringArgs(unsigned id, const std::vector<LangArg>& args);
template <typename... Args> QString FormatLangString(unsigned id, const Args&... args) {
    return FormatLangStringArgs(id, {LangArg(args)...});
}

// The title of the current language file (key "0000000000"); empty when the
// file or the key is missing.
QString GetLangName();
