#pragma once

#include <QString>

class QMenu;
class QWidget;

// Windows and menus translated from an explicitly named language file.
namespace LangTranslate {

// Pop-ups nest at most this deep.
inline constexpr int kMaxMenuDepth = 20;

// Sets the dialog's caption (also when empty) and the text of every control
// with a number above 0 that the file names with a non-empty text. Controls
// inside child widgets are reached too, but not those of embedded child
// dialogs (widgets with a dialog number of their own) nor of other windows.
// Returns the window, or null when it is null.
QWidget* TranslateDlgWindow(int dialog, QWidget* window, const QString& file);
// Sets the text of every item of one menu level (also when empty), commands
// by their command number, pop-ups by their position path, and recurses
// into the pop-ups. positions holds kMaxMenuDepth entries.
QMenu* TranslateMenuItems(int menu, QMenu* hmenu, int* positions, int depth, const QString& file);
QMenu* TranslateMenuHandle(int menu, QMenu* hmenu, const QString& file);

} // namespace LangTranslate
