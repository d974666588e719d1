#pragma once

#include <QString>

// The keys of a language file's [STRINGTABLE]: numbers written in decimal one
// after another, cut to the 51 characters of a key buffer.
namespace LangKeys {

// The section that holds every text.
inline constexpr char kSection[] = "STRINGTABLE";

// The application's title: "0000000000".
QString Title();
// A numbered text: "100000" followed by the number (text 277: "100000277").
QString Text(int id);
// A dialog control: "101", the dialog number and the control number;
// control 0 is the dialog's caption.
QString Control(int dialog, int control);
// A menu command: "102", the menu number and the command number.
QString MenuCommand(int menu, int command);
// A pop-up item: "102", the menu number and the zero-based positions of the
// enclosing pop-ups from the top level down to the item itself
// (positions[0] ... positions[depth]).
QString Popup(int menu, const int* positions, int depth);

} // namespace LangKeys
