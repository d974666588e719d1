/*
 * Guards stored files by remembering, for the whole run, which paths turned out bad. Load runs a
 * reader and notes what it finds; Save consults those notes before it runs the writer, then
 * replaces the file through a synced temporary. The notes sit in one Findings object under its
 * mutex, while t_automaticSaves is per thread and decides which of the two sets Save obeys.
 * TakeProblems empties only the list for the operator, so refusals outlast it.
 */
#include "common/SafeFile.h"

#include "common/DescriptorIo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {
namespace {

constexpr int kMaxDamagedCopies = 1000;
thread_local int t_automaticSaves = 0;

struct Findings {
    std::mutex mutex;
    std::vector<Problem> pending;
    QSet<QString> bad;        // found damaged or unreadable
    QSet<QString> unreadable; // never replaced during this run
};

Findings& TheFindings() {
    static Findings findings;
    return findings;
}

// Absolute, so that a relative and a full spelling of one path meet in the sets.
QString Key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

void Note(Problem::Kind kind, const QString& path, const QString& copy = QString()) {
    Findings& findings = TheFindings();
    const std::lock_guard lock(findings.mutex);
    const Problem problem{kind, path, copy};
    if (kind != Problem::Kind::NotSaved) {
        findings.bad.insert(Key(path));
        if (kind == Problem::Kind::Unreadable)
            findings.unreadable.insert(Key(path));
    }
    // Repeats are dropped except for Damaged, where each finding may have its own copy to report.
    for (const Problem& noted : findings.pending)
        if (noted.kind == kind && noted.path == path && kind != Problem::Kind::Damaged)
            return;
    findings.pending.push_back(problem);
}

bool RefusedForThisRun(const QString& path) {
    Findings& findings = TheFindings();
    const std::lock_guard lock(findings.mutex);
    // Automatic saves keep off every bad path; the operator's save is stopped only by an
    // unreadable one, so it can replace a damaged file.
    return (t_automaticSaves > 0 ? findings.bad : findings.unreadable).contains(Key(path));
}

// The operator saved over a damaged file's name: it is the program's again.
void Forgive(const QString& path) {
    Findings& findings = TheFindings();
    const std::lock_guard lock(findings.mutex);
    findings.bad.remove(Key(path));
}

QString CopyName(const QString& path, int number) {
    return path + QStringLiteral(".bad") + (number > 1 ? QString::number(number) : QString());
}

// The mode a new file gets: an existing file's mode is kept, else the
// default for new files.
mode_t ModeFor(const QByteArray& target, bool ownerOnly) {
    if (ownerOnly)
        return S_IRUSR | S_IWUSR;
    struct stat info {};
    if (::stat(target.constData(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes bytes into a fresh temporary file beside target and renames it over
// target; false (and no temporary left) when any step fails.
bool WriteAndRename(const QByteArray& target, const QByteArray& bytes, bool ownerOnly) {
    // Placed beside the target because rename cannot cross file systems. mkostemp replaces the X's
    // in this buffer, which then holds the real name.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp creates the file with mode 0600, hence the fchmod. The sync comes before the
    // rename, so that the target's name is not given to contents still on their way to the disk.
    bool ok = ::fchmod(fd, ModeFor(target, ownerOnly)) == 0 && WriteAll(fd, bytes.constData(), bytes.size()) &&
              ::fsync(fd) == 0;
    // close stands first so that it runs after a failed step too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

bool Save(const QString& path, const std::function<bool(QIODevice&)>& writer, bool ownerOnly) {
    if (RefusedForThisRun(path))
        return false;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The writer has filled memory only, so giving up here leaves the old file untouched, and
        // no problem is noted.
        if (!writer(buffer))
            return false;
    }
    if (WriteAndRename(QFile::encodeName(path), bytes, ownerOnly)) {
        if (t_automaticSaves == 0)
            Forgive(path);
        return true;
    }
    Note(Problem::Kind::NotSaved, path);
    return false;
}

bool SaveBytes(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    return Save(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, ownerOnly);
}

QString KeepDamaged(const QString& path) {
    const QByteArray source = QFile::encodeName(path);
    for (int number = 1; number <= kMaxDamagedCopies; ++number) {
        const QString copy = CopyName(path, number);
        // A hard link never replaces an existing name.
        if (::link(source.constData(), QFile::encodeName(copy).constData()) == 0) {
            ::unlink(source.constData());
            return copy;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool HasDamagedCopy(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName() + QStringLiteral(".bad");
    const QStringList copies = info.dir().entryList({name + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& copy : copies) {
        bool numbered = false;
        // ".bad" and ".bad2" count; ".bad1" and ".badly" do not, as CopyName never makes them.
        if (copy.size() == name.size() || (copy.mid(name.size()).toInt(&numbered) > 1 && numbered))
            return true;
    }
    return false;
}

LoadResult Load(const QString& path, const std::function<bool(QIODevice&)>& reader, OnDamage onDamage) {
    const QFileInfo info(path);
    // A symbolic link whose target is gone does not exist for QFileInfo, yet it must not pass as
    // Missing, after which the caller may write its defaults.
    if (!info.exists() && !info.isSymLink())
        return LoadResult::Missing;
    const bool ownFile = onDamage == OnDamage::KeepAside;
    bool loaded = false;
    {
        QFile file(path);
        const bool opened = file.open(QIODevice::ReadOnly);
        if (opened) {
            try {
                loaded = reader(file);
            } catch (...) {
                loaded = false;
            }
        }
        // A reader stopped by a read error proves nothing about the contents, so the file is not
        // moved aside as damaged.
        if (!opened || (!loaded && file.error() == QFileDevice::ReadError)) {
            if (ownFile)
                Note(Problem::Kind::Unreadable, path);
            return LoadResult::Unreadable;
        }
    }
    if (loaded)
        return LoadResult::Loaded;
    // The file is closed by now. The note is made even when no copy could be kept; its copy path
    // is then empty.
    if (ownFile)
        Note(Problem::Kind::Damaged, path, KeepDamaged(path));
    return LoadResult::Damaged;
}

bool FoundBad(const QString& path) {
    Findings& findings = TheFindings();
    const std::lock_guard lock(findings.mutex);
    return findings.bad.contains(Key(path));
}

// A count rather than a flag, so that these objects can nest: the end of an inner one takes 2 back
// to 1 and the outer one still holds.
AutomaticSaves::AutomaticSaves() { ++t_automaticSaves; }
AutomaticSaves::~AutomaticSaves() { --t_automaticSaves; }

std::vector<Problem> TakeProblems() {
    Findings& findings = TheFindings();
    const std::lock_guard lock(findings.mutex);
    return std::exchange(findings.pending, {});
}

} // namespace SafeFile
