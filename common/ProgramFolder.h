#pragma once

#include <QString>

// The program folder: the folder of the executable, where configuration,
// language, skin and database files live. Tests point it at a temporary
// folder of their own.
class CProgramFolder {
public:
    // The folder, without a trailing separator.
    static QString Path();
    // Overrides the folder (tests, tools); an empty path restores the default.
    static void SetPath(const QString& path);

    // <program folder>/<relative>, with the name of every existing component
    // matched case-insensitively (skins and language files are named with
    // mixed case). Components that do not exist are kept as given.
    static QString File(const QString& relative);
};
