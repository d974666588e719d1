#pragma once

#include "common/Lang.h"

#include <memory>

class QMenu;
class QWidget;

// The language layer's windows side: dialogs, menus and tool tips translated
// from the selected language file. When no file is selected, or the selected
// file does not exist, the windows keep their built-in texts.

// Translates the dialog when the language file exists; returns the window.
// Every dialog calls it when it initialises and on WM_RELOAD_LANGUAGE.
QWidget* TranslateDialog(int dialog, QWidget* window, const QString& langFile = GetLangFile());
// Translates the menu when the language file exists; returns the menu.
QMenu* TranslateMenu(int menu, QMenu* hmenu, const QString& langFile = GetLangFile());
// The menu resource of that number, translated with the current language
// file; null when there is no such menu. The caller owns it.
std::unique_ptr<QMenu> LoadLangMenu(int menu);

// Gives the tool the translated text as its tool tip; false for a null tool.
bool AddLangToolTip(QWidget* tool, unsigned id);
