#include "storage/SnapshotPicker.h"

#include "common/RecordNames.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QStringList Names(const CSnapshotPicker::Result& result) {
    QStringList names;
    for (const auto& picture : result.pictures)
        names << QFileInfo(picture.path).fileName();
    return names;
}

} // namespace

// Offered in turn: the first eight in the order offered, sorted once full;
// then only a picture newer than the last held enters, and the oldest goes.
TEST(SnapshotPicker, OfferKeepsTheNewestEight) {
    const QDateTime base(QDate(2024, 3, 5), QTime(10, 0));
    std::vector<CSnapshotPicker::Picture> pictures;
    for (int minute : {7, 1, 2, 3, 4, 5, 6}) // seven, in the order offered
        CSnapshotPicker::Offer(pictures, {QString::number(minute), base.addSecs(minute * 60)});
    EXPECT_EQ(pictures.front().path, "7");
    CSnapshotPicker::Offer(pictures, {"0", base}); // the eighth sorts the list
    EXPECT_EQ(pictures.front().path, "0");
    EXPECT_EQ(pictures.back().path, "7");
    CSnapshotPicker::Offer(pictures, {"6b", base.addSecs(6 * 60 + 30)}); // older than the last: skipped
    CSnapshotPicker::Offer(pictures, {"9", base.addSecs(9 * 60)});
    QStringList paths;
    for (const auto& picture : pictures)
        paths << picture.path;
    EXPECT_EQ(paths, QStringList({"1", "2", "3", "4", "5", "6", "7", "9"}));
}

// Today's folder of the server on each disk, in table order: 12 snapshots
// show the 8 newest, oldest first; a second disk's pictures enter only when
// newer than the last held. Other servers, days, file types and hidden
// files are not looked at.
TEST(SnapshotPicker, PicksTodaysPicturesOfTheServer) {
    TempProgramFolder folder;
    const QDate today(2024, 3, 5);
    const QString server = CRecordNames::ServerFolder("TF01", "Gate");
    const auto make = [&](const QString& root, const QString& day, const QString& serverFolder,
                          const QString& name) {
        const QString dir = folder.File(root + '/' + day + '/' + serverFolder);
        QDir().mkpath(dir);
        QFile file(dir + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        QThread::msleep(12); // creation times apart
    };
    const QString day = CRecordNames::DayFolder(today);
    for (int n = 0; n < 12; ++n)
        make("one", day, server, QStringLiteral("p%1.jpg").arg(n, 2, 10, QLatin1Char('0')));
    make("one", day, server, ".hidden.jpg");
    make("one", day, server, "a.mp4");
    make("one", day, CRecordNames::ServerFolder("TF02", "Hall"), "other.jpg");
    make("one", CRecordNames::DayFolder(today.addDays(-1)), server, "yesterday.jpg");
    const QStringList oneRoot{folder.File("one")};
    const auto single = CSnapshotPicker::Pick(oneRoot, "Gate", "TF01", today);
    EXPECT_EQ(Names(single), QStringList({"p04.jpg", "p05.jpg", "p06.jpg", "p07.jpg", "p08.jpg", "p09.jpg",
                                          "p10.jpg", "p11.jpg"}));
    EXPECT_TRUE(single.folder.endsWith(day + '/' + server));

    for (const char* name : {"b1.bmp", "b2.bmp"})
        make("b", day, server, name);
    for (const char* name : {"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg", "a5.jpg"})
        make("a", day, server, name);
    for (const char* name : {"b3.BMP", "b4.bmp", "b5.jpg"})
        make("b", day, server, name);
    const auto two = CSnapshotPicker::Pick({folder.File("a"), folder.File("missing"), folder.File("b")},
                                           "Gate", "TF01", today);
    EXPECT_EQ(Names(two),
              QStringList({"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg", "a5.jpg", "b3.BMP", "b4.bmp", "b5.jpg"}));
    EXPECT_TRUE(two.folder.startsWith(folder.File("b")));
    EXPECT_TRUE(CSnapshotPicker::Pick(oneRoot, "Nobody", "X", today).folder.isEmpty());
}
