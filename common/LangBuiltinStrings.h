#pragma once

#include <QByteArray>
#include <QString>
#include <map>

// The built-in string table: the Chinese text of every numbered text, used
// when no language file is selected or the selected one does not exist. The
// table is the resource LangBuiltinStrings.txt, one text a line:
//   <number> "<text>"
// in UTF-8, with the escapes \n, \r, \t, \" and \\ inside the quotes; blank
// lines and lines starting with '#' are skipped.
class CLangBuiltinStrings {
public:
    // The text of that number; empty when the table has none.
    static QString Text(unsigned id);
    static bool Contains(unsigned id);
    // Every text of the table, by number.
    static const std::map<unsigned, QString>& All();

    // Parses the table format; lines that do not follow it are skipped.
    static std::map<unsigned, QString> Parse(const QByteArray& utf8);
};
