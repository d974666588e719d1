#pragma once

#include "common/LangFormat.h"

#include <QString>
#include <memory>

class QMenu;
class QWidget;

// The language layer that every window uses: texts by number, dialogs and
// menus translated from the selected language file. When no file is
// selected, or the selected file does not exist, the windows keep their
// built-in texts and numbered texts come from the built-in string table; a
// key missing from an existing file reads as an empty text.

// The current language file (its full path); empty when none is selected.
// Set by the application's language selection, read from any thread.
QString GetLangFile();
void SetLangFile(const QString& path);

// Translates the dialog when the language file exists; returns the window.
// Every dialog calls it when it initialises and on WM_RELOAD_LANGUAGE.
QWidget* TranslateDialog(int dialog, QWidget* window, const QString& langFile = GetLangFile());
// Translates the menu when the language file exists; returns the menu.
QMenu* TranslateMenu(int menu, QMenu* hmenu, const QString& langFile = GetLangFile());
// The menu resource of that number, translated with the current language
// file; null when there is no such menu. The caller owns it.
std::unique_ptr<QMenu> LoadLangMenu(int menu);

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

// Gives the tool the translated text as its tool tip; false for a null tool.
bool AddLangToolTip(QWidget* tool, unsigned id);

// The title of the current language file (key "0000000000"); empty when the
// file or the key is missing.
QString GetLangName();
