#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// Chooses the snapshots a thumbnail panel shows: the newest pictures
// (".jpg" and ".bmp" files) that a server's channels stored today on the
// recording disks, at most kMaxPictures, oldest first. The pictures lie in
// the day folders of the disks, in the server's folder there; the index
// files are not read.
class CSnapshotPicker {
public:
    static constexpr int kMaxPictures = 8;

    struct Picture {
        QString path;
        QDateTime created;
    };
    struct Result {
        std::vector<Picture> pictures;
        QString folder; // the last folder searched, for the open-folder button; empty: none
    };

    // roots in table order; the server's name and device text name its folder.
    static Result Pick(const QStringList& roots, const QString& serverName, const QString& deviceText,
                       const QDate& today);
    // The picture list as each picture found is offered in turn: appended
    // while fewer than kMaxPictures are held (sorted by creation when the
    // list fills), afterwards taken only when newer than the last held,
    // dropping the first.
    static void Offer(std::vector<Picture>& pictures, const Picture& picture);
};
