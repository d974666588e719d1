#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Stored-file safety: saves are atomic (temporary file in the same folder,
// then rename over the old file), and a file that exists but cannot be read
// is kept aside as <name>.bad before defaults are used or written.
namespace SafeFile {

// Writes through the writer into a temporary file and renames it over path
// only when the writer returns true and every byte reached the disk. On any
// failure the old file stays whole and false is returned. ownerOnly creates
// the file readable by the owner only (files that hold passwords).
bool Save(const QString& path, const std::function<bool(QIODevice&)>& writer, bool ownerOnly = false);
bool SaveBytes(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// Keeps a damaged file aside as <path>.bad (replacing an older .bad).
// Returns false when the file does not exist or cannot be moved.
bool KeepDamaged(const QString& path);

// Result of a guarded load.
enum class LoadResult { Loaded, Missing, Damaged };

// What a guarded load does with a damaged file: the program's own file is
// kept aside (its defaults are about to be written); a file at a path the
// caller chose is left as it is.
enum class OnDamage { KeepAside, LeaveAsIs };

// Opens path and runs the reader on it. A missing file gives Missing; a
// reader that returns false or throws gives Damaged, and with KeepAside the
// file is kept as <path>.bad. The caller then uses or writes its defaults.
LoadResult Load(const QString& path, const std::function<bool(QIODevice&)>& reader,
                OnDamage onDamage = OnDamage::KeepAside);

} // namespace SafeFile
