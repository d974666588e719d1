/*
 * Checks the search for recordings at three levels: one index entry against one condition, a walk
 * over two disks of folders and index files, and the items a remote search hands back. Cond and At
 * supply the condition and the entry times, both on the same day in local time. The first test
 * needs no files; the other two build a tree of folders through StorageFixture, search it through
 * the disk manager or CFileSearchService, and compare what the callback collected.
 */
#include "StorageFixture.h"

#include "storage/FileSearchService.h"
#include "storage/RecordSearch.h"

#include <gtest/gtest.h>

namespace {

// The range is filled in even when byTime is false, so the cases without byTime also show that it
// is then left alone: the entry from 9:00 to 9:05 is listed. Minutes and seconds stay zero from
// the initializer.
RECORD_SEARCH_COND Cond(const char* server, int channel, int type, uint32_t mask, bool byTime = false) {
    RECORD_SEARCH_COND cond{};
    // Copying one byte less than the field holds keeps the last zero of the cleared struct, so a
    // long name is cut but still ends.
    std::strncpy(cond.server, server, sizeof(cond.server) - 1);
    cond.channel = channel;
    cond.type = type;
    cond.reasonMask = mask;
    cond.byTime = byTime ? 1 : 0;
    // 2024-03-05 10:00:00 .. 11:00:00
    cond.startYear = cond.endYear = 2024;
    cond.startMonth = cond.endMonth = 3;
    cond.startDay = cond.endDay = 5;
    cond.startHour = 10;
    cond.endHour = 11;
    return cond;
}

int64_t At(int hour, int minute) {
    // The conditions carry broken-down times without a zone, so the entries must be made from
    // local time too, or the comparison would shift with the zone of the machine.
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute), Qt::LocalTime).toSecsSinceEpoch();
}

} // namespace

// The entry rules: server, channel, reason bits (recording types only), open
// MP4/H.264 recordings never, time overlap or an open ASF started inside the
// range, and the type by the name's last characters.
TEST(RecordSearch, EntryRules) {
    struct Case {
        const char* what;
        RECORD_SEARCH_COND cond;
        const char* name;
        int channel;
        int reasons;
        int64_t start;
        int64_t end;
        bool listed;
    };
    // Reason bits meet when mask and reasons share a bit: 4 and 3 share none, 6 and 3 share the
    // bit of value 2. Both ends of the range count, so an entry ending at 10:00 sharp or starting
    // at 11:00 sharp is listed, while 9:59 and 11:01 miss it by a minute. An end of 0 marks an
    // open recording, and an open ASF is judged by its start: 10:05 is inside, 9:55 is not.
    const std::vector<Case> cases = {
        {"every file of every type", Cond("", -1, 0, 0), "a.mp4", 3, 0, At(9, 0), At(9, 5), true},
        {"server differs", Cond("door", -1, 0, 0), "a.mp4", 0, 1, At(9, 0), At(9, 5), false},
        {"server equal", Cond("gate", -1, 0, 0), "a.mp4", 0, 1, At(9, 0), At(9, 5), true},
        {"channel differs", Cond("", 2, 0, 0), "a.mp4", 1, 1, At(9, 0), At(9, 5), false},
        {"channel equal", Cond("", 1, 0, 0), "a.mp4", 1, 1, At(9, 0), At(9, 5), true},
        {"reason bits miss", Cond("", -1, 1, 4), "a.mp4", 0, 3, At(9, 0), At(9, 5), false},
        {"reason bits meet", Cond("", -1, 1, 6), "a.mp4", 0, 3, At(9, 0), At(9, 5), true},
        {"mask ignored for JPEG", Cond("", -1, 2, 0), "a.jpg", 0, 0, At(9, 0), At(9, 0), true},
        {"open MP4", Cond("", -1, 0, 0), "a.mp4", 0, 1, At(10, 5), 0, false},
        {"open H.264", Cond("", -1, 5, 1), "a.264", 0, 1, At(10, 5), 0, false},
        {"open ASF, no time", Cond("", -1, 4, 1), "a.asf", 0, 1, At(10, 5), 0, true},
        {"open ASF inside the range", Cond("", -1, 4, 1, true), "a.asf", 0, 1, At(10, 5), 0, true},
        {"open ASF before the range", Cond("", -1, 4, 1, true), "a.asf", 0, 1, At(9, 55), 0, false},
        {"overlaps the start", Cond("", -1, 1, 1, true), "a.mp4", 0, 1, At(9, 50), At(10, 0), true},
        {"overlaps the end", Cond("", -1, 1, 1, true), "a.mp4", 0, 1, At(11, 0), At(11, 10), true},
        {"ends before", Cond("", -1, 1, 1, true), "a.mp4", 0, 1, At(9, 0), At(9, 59), false},
        {"starts after", Cond("", -1, 1, 1, true), "a.mp4", 0, 1, At(11, 1), At(11, 10), false},
        {"MP4 type, upper case", Cond("", -1, 1, 1), "A.MP4", 0, 1, At(9, 0), At(9, 5), true},
        {"MP4 type, ASF file", Cond("", -1, 1, 1), "a.asf", 0, 1, At(9, 0), At(9, 5), false},
        {"ASF type, mixed case", Cond("", -1, 4, 1), "a.aSF", 0, 1, At(9, 0), At(9, 5), true},
        {"H.264 type, MP4 file", Cond("", -1, 5, 1), "a.mp4", 0, 1, At(9, 0), At(9, 5), false},
        {"H.264 type", Cond("", -1, 5, 1), "a.264", 0, 1, At(9, 0), At(9, 5), true},
        {"name of one character", Cond("", -1, 0, 0), "4", 0, 1, At(9, 0), At(9, 5), false},
    };
    for (const Case& c : cases) {
        const RECORD_INDEX_ENTRY entry = CRecordIndex::NewEntry(QString::fromLatin1(c.name), QString(),
                                                                QStringLiteral("gate"), c.channel, c.reasons,
                                                                c.start, c.end);
        // Matches decides from the condition and the entry, so the search gets a null second
        // argument and no file has to exist.
        EXPECT_EQ(CRecordSearch(c.cond, nullptr).Matches(entry), c.listed) << c.what;
    }
}

// Walking the disks: date folders only (eight digits, inside the dates when
// by time), the named server's folder through its device text (none when the
// server is unknown), a valid index, files that exist and have plain names.
// The callback gets the size, the paths and the start time as end of an
// open entry.
TEST(RecordSearch, WalksDisksFoldersAndIndexes) {
    StorageFixture fixture;
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500),
                                    CRecordDisk::Make(QStringLiteral("E:"), 500, QStringLiteral("E:\\Record"))});
    const QString d = fixture.D();
    // The second disk is given with a folder, so its date folders start in e/Record and not at the
    // root of the drive as on D.
    const QString e = fixture.program.File(QStringLiteral("e/Record"));
    // A negative byte count registers the name in the index without making the file.
    const auto add = [](const QString& folder, const QString& name, int64_t start, int64_t end, int bytes) {
        StorageFixture::AddEntry(folder + QStringLiteral("/indexrec"), name, 0, 1, start, end);
        if (bytes >= 0)
            StorageFixture::WriteFile(folder + QLatin1Char('/') + name, QByteArray(bytes, 'x'));
    };
    add(d + QStringLiteral("/20240305/Pfront_gate"), QStringLiteral("g1.asf"), At(10, 0), 0, 10);
    add(d + QStringLiteral("/20240305/Pfront_gate"), QStringLiteral("gone.mp4"), At(10, 0), At(10, 1), -1);
    add(d + QStringLiteral("/20240305/Pfront_gate"), QStringLiteral("../escape.mp4"), At(10, 0), At(10, 1), -1);
    // Seen from Pfront_gate, ../escape.mp4 is this file. It does exist, so only the rule on plain
    // names can keep it out.
    StorageFixture::WriteFile(d + QStringLiteral("/20240305/escape.mp4"), "x");
    // The entry itself names gate as its server, so a search for gate leaves o1.mp4 out because of
    // its folder.
    add(d + QStringLiteral("/20240305/P_other"), QStringLiteral("o1.mp4"), At(10, 2), At(10, 3), 20);
    add(d + QStringLiteral("/2024030/Pfront_gate"), QStringLiteral("seven.mp4"), At(10, 0), At(10, 1), 1);
    add(d + QStringLiteral("/2024030a/Pfront_gate"), QStringLiteral("letter.mp4"), At(10, 0), At(10, 1), 1);
    // The entry's time is 10:00 on 5 March, inside the range, so the search by time drops it for
    // the date of its folder alone.
    add(d + QStringLiteral("/20240306/Pfront_gate"), QStringLiteral("nextday.mp4"), At(10, 0), At(10, 1), 1);
    // Written in upper case, unlike the folder on D, yet a search for gate must find it: case does
    // not count in the folder name.
    add(e + QStringLiteral("/20240305/PFRONT_GATE"), QStringLiteral("g2.mp4"), At(10, 5), At(10, 6), 30);
    // This is no valid index, so bad.mp4 is not listed although the file exists beside it.
    StorageFixture::WriteFile(e + QStringLiteral("/20240305/Pbad_gate/indexrec"), QByteArray(2000, 'z'));
    StorageFixture::WriteFile(e + QStringLiteral("/20240305/Pbad_gate/bad.mp4"), "x");

    struct Case {
        RECORD_SEARCH_COND cond;
        QStringList names;
    };
    // The second case only adds byTime to the first and loses nextday.mp4. The third names the
    // server and loses o1.mp4 but keeps nextday.mp4. The last asks for a name that is not in the
    // fixture's server map, so there is no device text to build a folder name from.
    const std::vector<Case> cases = {
        {Cond("", -1, 0, 0), {"g1.asf", "o1.mp4", "nextday.mp4", "g2.mp4"}},
        {Cond("", -1, 0, 0, true), {"g1.asf", "o1.mp4", "g2.mp4"}},
        {Cond("gate", -1, 0, 0), {"g1.asf", "nextday.mp4", "g2.mp4"}},
        {Cond("nobody", -1, 0, 0), {}},
    };
    for (const Case& c : cases) {
        QStringList names;
        std::vector<RecordFound> found;
        admin->SearchFiles(c.cond, [&](const RecordFound& file) {
            names.append(QFileInfo(file.path).fileName());
            found.push_back(file);
        });
        QStringList expected = c.names;
        // Both lists are sorted because the order in which disks and folders are walked is not
        // part of the check.
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
        for (const RecordFound& file : found) {
            EXPECT_EQ(file.size, QFileInfo(file.path).size());
            // The test creates no .idx files, so the path must be reported whether or not the file
            // is there.
            EXPECT_EQ(file.frameIndexPath, QString(file.path).replace(QRegularExpression("\\.[^.]*$"), ".idx"));
            if (file.path.endsWith(QStringLiteral("g1.asf"))) {
                EXPECT_EQ(file.endTime, file.startTime);
            }
        }
    }
}

// A remote search answers with items of the files found: the server, the
// channel, the full path, the size and local broken-down times.
TEST(RecordSearch, RemoteSearchItems) {
    StorageFixture fixture;
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
    const QString folder = fixture.D() + QStringLiteral("/20240305/Pfront_gate");
    StorageFixture::AddEntry(folder + QStringLiteral("/indexrec"), QStringLiteral("g.mp4"), 1, 2, At(10, 0),
                             At(10, 30));
    // AddEntry is given no size, so the 77 bytes expected below must come from the file itself.
    StorageFixture::WriteFile(folder + QStringLiteral("/g.mp4"), QByteArray(77, 'x'));
    _NETFILE_REQUEST request{};
    std::strcpy(request.server, "gate");
    request.channel = 1;
    request.fileType = 1;
    request.reasonMask = 2;
    std::vector<_NETFILE_SEARCHITEM> items;
    CFileSearchService::Search(*admin, request, [&](const _NETFILE_SEARCHITEM& item) { items.push_back(item); });
    // Ends the test when the count is wrong, since items[0] might not exist.
    ASSERT_EQ(items.size(), 1u);
    const _NETFILE_SEARCHITEM& item = items[0];
    EXPECT_STREQ(item.server, "gate");
    EXPECT_EQ(item.channel, 1);
    EXPECT_EQ(QString::fromLocal8Bit(item.path), folder + QStringLiteral("/g.mp4"));
    EXPECT_EQ(item.size, 77u);
    EXPECT_EQ(std::vector<int>({item.startYear, item.startMonth, item.startDay, item.startHour, item.startMinute,
                                item.startSecond}),
              std::vector<int>({2024, 3, 5, 10, 0, 0}));
    EXPECT_EQ(std::vector<int>({item.endYear, item.endMonth, item.endDay, item.endHour, item.endMinute,
                                item.endSecond}),
              std::vector<int>({2024, 3, 5, 10, 30, 0}));
    // The recording has reason 2, which shares no bit with 4. The list must be emptied first
    // because the callback only appends.
    request.reasonMask = 4;
    items.clear();
    CFileSearchService::Search(*admin, request, [&](const _NETFILE_SEARCHITEM& item) { items.push_back(item); });
    EXPECT_TRUE(items.empty());
}
