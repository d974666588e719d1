#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class CArchive;

// The archive files of the screen models (preview pages, patrol pages,
// broadcast groups): every one starts with a 32-bit magic number. Loads are
// guarded and saves atomic.
namespace VexoPageFile {

// The file of a screen's group: path when given, otherwise mainName for the
// main screen (assistIndex -1) and <assistPrefix>1.cfg to 3.cfg for the
// assistant screens (index 1 -> 2, index 2 -> 3, any other index -> 1), in
// the program folder.
QString ScreenFile(const QString& path, const char* mainName, const char* assistPrefix, int assistIndex);

// Reads the file of ScreenFile through read when its first four bytes are
// magic; read sees the archive from the start of the file and throws on
// damaged data. True when the whole read succeeded. A program file that
// exists but cannot be read is kept aside as <name>.bad; a file at a given
// path is left as it is.
bool Load(const QString& path, const QString& file, uint32_t magic, const std::function<void(CArchive&)>& read);

// Writes path atomically through write; false when any of it failed (the
// old file then stays whole).
bool Save(const QString& path, const std::function<void(CArchive&)>& write);

} // namespace VexoPageFile
