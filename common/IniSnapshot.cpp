#include "common/IniSnapshot.h"

#include "common/IniText.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace {
// Tells one state of a file from another without reading it: a file put in
// its place is another inode, a change in place moves its times.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

int64_t Nanoseconds(const timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

// File times move in steps of the file system's tick (up to two seconds):
// a change sets both times to the step of the moment, so while both are
// that recent, another change may leave the stamp as it is.
constexpr int64_t kTimeStepNs = 2'000'000'000;

int64_t NowNs() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Whether every later change of the file moves its stamp, judged at the
// moment now taken before the stamp.
bool Settled(const FileStamp& stamp, int64_t now) {
    return std::min(stamp.modifiedNs, stamp.changedNs) <= now - kTimeStepNs;
}

// The stamp of a regular file; false when there is none at path.
bool StampOf(const QString& path, FileStamp& stamp) {
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp = {status.st_dev, status.st_ino, status.st_size, Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
    return true;
}

// The bytes of the file; none when it cannot be read.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SharedSnapshot {
    FileStamp stamp;
    bool settled = false; // false: the bytes are read again at the next call
    QByteArray bytes;     // while not settled: what the snapshot was built from
    std::shared_ptr<const CIniSnapshot> snapshot;
};

std::mutex g_sharedMutex;
QHash<QString, SharedSnapshot> g_shared;
} // namespace

CIniSnapshot::CIniSnapshot(const QString& path) { Build(FileBytes(path)); }

std::shared_ptr<const CIniSnapshot> CIniSnapshot::Shared(const QString& path) {
    static const std::shared_ptr<const CIniSnapshot> empty(new CIniSnapshot());
    const int64_t now = NowNs();
    FileStamp stamp;
    if (!StampOf(path, stamp)) {
        std::lock_guard lock(g_sharedMutex);
        g_shared.remove(path);
        return empty;
    }
    SharedSnapshot cached;
    {
        std::lock_guard lock(g_sharedMutex);
        const auto found = g_shared.constFind(path);
        if (found != g_shared.cend() && found->settled && found->stamp == stamp)
            return found->snapshot;
        if (found != g_shared.cend())
            cached = *found;
    }
    // Read and parsed outside the lock; a change during the read shows as a
    // new stamp at the next call. A recent file is parsed again only when
    // its bytes changed.
    SharedSnapshot fresh{stamp, Settled(stamp, now), FileBytes(path), nullptr};
    const bool sameBytes = cached.snapshot && !cached.settled && cached.bytes == fresh.bytes;
    fresh.snapshot = sameBytes ? cached.snapshot : Parsed(fresh.bytes);
    if (fresh.settled)
        fresh.bytes.clear();
    std::lock_guard lock(g_sharedMutex);
    g_shared.insert(path, fresh);
    return fresh.snapshot;
}

std::shared_ptr<const CIniSnapshot> CIniSnapshot::Parsed(const QByteArray& bytes) {
    std::shared_ptr<CIniSnapshot> snapshot(new CIniSnapshot());
    snapshot->Build(bytes);
    return snapshot;
}

QString CIniSnapshot::GetString(const QString& section, const QString& key, const QString& defaultValue,
                                int bufferSize) const {
    const QString* value = nullptr;
    if (const Section* found = Find(section)) {
        const auto index = found->keys.constFind(IniText::FoldName(key));
        if (index != found->keys.cend())
            value = &found->entries[static_cast<size_t>(*index)].second;
    }
    return IniText::Result(value, defaultValue, bufferSize);
}

int CIniSnapshot::GetInt(const QString& section, const QString& key, int defaultValue) const {
    return IniText::ProfileInt(GetString(section, key), defaultValue);
}

QStringList CIniSnapshot::Sections() const {
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QStringList CIniSnapshot::Keys(const QString& section) const {
    QStringList names;
    for (const auto& entry : Entries(section))
        names.append(entry.first);
    return names;
}

std::vector<std::pair<QString, QString>> CIniSnapshot::Entries(const QString& section) const {
    const Section* found = Find(section);
    return found ? found->entries : std::vector<std::pair<QString, QString>>();
}

// Only the first section of a name counts, and in it the first key of a name.
void CIniSnapshot::Build(const QByteArray& bytes) {
    Section* current = nullptr;
    for (const IniText::Line& line : IniText::Parse(bytes)) {
        if (line.kind == IniText::LineKind::Section) {
            const QString folded = IniText::FoldName(line.name);
            current = nullptr;
            if (m_sectionIndex.contains(folded))
                continue;
            m_sectionIndex.insert(folded, static_cast<qsizetype>(m_sections.size()));
            current = &m_sections.emplace_back(Section{line.name, {}, {}});
        } else if (line.kind == IniText::LineKind::Key && current) {
            const QString folded = IniText::FoldName(line.name);
            if (current->keys.contains(folded))
                continue;
            current->keys.insert(folded, static_cast<qsizetype>(current->entries.size()));
            current->entries.emplace_back(line.name, IniText::Value(line));
        }
    }
}

const CIniSnapshot::Section* CIniSnapshot::Find(const QString& section) const {
    const auto index = m_sectionIndex.constFind(IniText::FoldName(section));
    return index == m_sectionIndex.cend() ? nullptr : &m_sections[static_cast<size_t>(*index)];
}
