#pragma once

#include <QImage>
#include <QString>

// Loads the picture files of a skin (BMP, and whatever else Qt reads). Each
// file is read once per skin: every later load of the same mapped path, at
// any size, is served from a cache the skin change empties.
class CSkinBitmap {
public:
    // The picture at cx x cy; a size of 0 keeps the file's own width or
    // height. The path may take any form CSkin::ResolvePath accepts. A null
    // image when the path is empty or the file cannot be read.
    static QImage Load(const QString& path, int cx = 0, int cy = 0);

    // Forgets every cached picture (the skin changed).
    static void ClearCache();
    // How many picture files were read since the program started.
    static int FileReads();
};
