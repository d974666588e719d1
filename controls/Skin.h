#pragma once

#include <QString>

// The current skin: a folder under <program folder>/skin holding the bitmaps
// and the layout files of every skinned window. File names inside it are
// matched without regard to case.
class CSkin {
public:
    static inline const QString kDefaultName = QStringLiteral("_Default");

    // The name of the current skin folder ("_Default" until one is chosen).
    static QString Name();
    // Chooses the skin; a name without a folder of that name chooses "_Default".
    static void SetName(const QString& name);

    // <program folder>/skin/<name>.
    static QString Folder();
    // A file of the current skin folder.
    static QString File(const QString& fileName);
    // The layout file every skinned window reads: facepic_pana.ini.
    static QString LayoutFile();

    // A path in the form the windows build them: relative to the program
    // folder ("Skin//_Default//close.BMP") or absolute, with '\' or '/'
    // separators or a drive letter; every existing component is matched
    // without regard to case.
    static QString ResolvePath(const QString& path);
};
