/*
 * Collects today's pictures of one server from every recording root and keeps a short list of
 * recent ones. Pick finds the day folder and the server folder inside each root, then passes each
 * readable picture to Offer, which decides whether it stays. Files arrive root by root and by
 * name, not by age, so the result depends on the order in which they are offered.
 */
#include "storage/SnapshotPicker.h"

#include "common/RecordNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

bool IsPicture(const QString& name) {
    const QString tail = name.right(4).toLower();
    return !name.startsWith(QLatin1Char('.')) &&
           (tail == QLatin1String(".jpg") || tail == QLatin1String(".bmp"));
}

// A sub-folder of folder named name, compared without regard to case.
QString SubFolder(const QString& folder, const QString& name) {
    // Entries come sorted by name, so when several differ only in case the first in that order
    // wins.
    for (const QString& entry : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!entry.startsWith(QLatin1Char('.')) && entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return QString();
}

// Not every file system records a birth time; the modification time stands in where it is invalid.
QDateTime CreationTime(const QFileInfo& file) {
    const QDateTime born = file.birthTime();
    return born.isValid() ? born : file.lastModified();
}

} // namespace

void CSnapshotPicker::Offer(std::vector<Picture>& pictures, const Picture& picture) {
    const auto older = [](const Picture& a, const Picture& b) { return a.created < b.created; };
    if (int(pictures.size()) < kMaxPictures) {
        pictures.push_back(picture);
        // Sorting once at the eighth picture puts the oldest first and the newest last. The
        // replacement step below keeps that order: with times 1 to 8 held, 9 pushes out 1, while 5
        // is ignored.
        if (int(pictures.size()) == kMaxPictures)
            std::stable_sort(pictures.begin(), pictures.end(), older);
        return;
    }
    if (picture.created > pictures.back().created) {
        pictures.erase(pictures.begin());
        pictures.push_back(picture);
    }
}

CSnapshotPicker::Result CSnapshotPicker::Pick(const QStringList& roots, const QString& serverName,
                                              const QString& deviceText, const QDate& today) {
    Result result;
    const QString day = CRecordNames::DayFolder(today);
    const QString serverFolder = CRecordNames::ServerFolder(deviceText, serverName);
    for (const QString& root : roots) {
        const QString dayFolder = SubFolder(root, day);
        const QString folder = dayFolder.isEmpty() ? QString() : SubFolder(dayFolder, serverFolder);
        if (folder.isEmpty())
            continue;
        // Set even when the folder holds no pictures, and replaced by each later root that has
        // one.
        result.folder = folder;
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (!IsPicture(entry.fileName()) || !entry.isReadable())
                continue;
            Offer(result.pictures, {entry.filePath(), CreationTime(entry)});
        }
    }
    return result;
}
