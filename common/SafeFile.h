#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

// Stored-file safety. Saves are atomic: the writer's bytes go into a
// temporary file in the same folder, every write, the sync and the close are
// checked, and only then is it renamed over the old file; on any failure the
// old file stays whole and the caller is told. A file that exists but is
// damaged is kept aside under a numbered .bad name (never replacing an older
// copy); a file that cannot be opened is reported and never replaced during
// this run. Every such finding, and every failed save, is noted for the
// operator (TakeProblems). Thread-safe.
namespace SafeFile {

bool Save(const QString& path, const std::function<bool(QIODevice&)>& writer, bool ownerOnly = false);
bool SaveBytes(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// Keeps a damaged file aside as <path>.bad, or <path>.bad2, <path>.bad3 ...
// when older copies exist, and returns the copy's path; empty when the file
// does not exist or cannot be moved.
QString KeepDamaged(const QString& path);
// True when a .bad copy of path (numbered or not) exists.
bool HasDamagedCopy(const QString& path);

enum class LoadResult { Loaded, Missing, Damaged, Unreadable };

// What a guarded load does with a damaged file: the program's own file is
// kept aside; a file at a path the caller chose is left as it is.
enum class OnDamage { KeepAside, LeaveAsIs };

// Opens path and runs the reader on it. A missing file gives Missing; one
// that cannot be opened or read gives Unreadable (left alone); a reader that
// returns false or throws gives Damaged. For the program's own files
// (KeepAside) a damaged one is kept aside, and both are noted (an unreadable
// one is refused by Save for the rest of the run). Only after Missing may
// the caller write its defaults at once.
LoadResult Load(const QString& path, const std::function<bool(QIODevice&)>& reader,
                OnDamage onDamage = OnDamage::KeepAside);

// True when path was found damaged or unreadable during this run and has
// not been saved by the operator since.
bool FoundBad(const QString& path);

// While one lives, saves on this thread are the program's own (not the
// operator's) and leave the name of every file found bad alone: they fail
// without a note.
class AutomaticSaves {
public:
    AutomaticSaves();
    ~AutomaticSaves();
    AutomaticSaves(const AutomaticSaves&) = delete;
    AutomaticSaves& operator=(const AutomaticSaves&) = delete;
};

struct Problem {
    enum class Kind { Damaged, Unreadable, NotSaved };
    Kind kind = Kind::Damaged;
    QString path;
    QString copy; // where a damaged file was kept
    bool operator==(const Problem&) const = default;
};

// The problems noted since the last call (each file and kind once), oldest
// first; they are handed over and forgotten.
std::vector<Problem> TakeProblems();

} // namespace SafeFile
