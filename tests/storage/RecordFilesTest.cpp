/*
 * Checks what CDiskAdmin puts on disk for new recordings and snapshots, and how CDiskTableFile
 * reads the table of record disks. The recording tests get an admin from StorageFixture, let it
 * create files and then read the index files back as raw bytes, so a changed name pattern, field
 * offset or entry size fails here. Names and times come from the fixture's clock, which a test
 * sets or advances when it needs another moment. The disk table tests use a bare TempProgramFolder
 * instead and lay down sysrecord.dat or drives.ini by hand before loading.
 */
#include "StorageFixture.h"

#include "common/PathMapper.h"
#include "common/RecordNames.h"
#include "common/SafeFile.h"
#include "storage/DiskTableFile.h"

#include <gtest/gtest.h>

namespace {

// The explicit little-endian read pins the byte order in the file whatever the host uses. The
// length is not checked, so the caller must know that four bytes lie at the offset.
int32_t Int32At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<int32_t>(bytes.constData() + at);
}

// Zero padding up to the full width means that a comparison also fails on stray bytes behind the
// text. A text longer than the field would be cut to size.
QByteArray Field(const char* text, int size) {
    QByteArray field(text);
    field.resize(size, '\0');
    return field;
}

} // namespace

// A new recording: its name, an empty file, and an index of a 1024-byte
// header and one 788-byte entry laid out field by field.
TEST(RecordFiles, RecordingIsNamedAndRegisteredByteExact) {
    StorageFixture fixture;
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
    CDiskAdmin::NewFile file;
    // Channel 2 counts from zero: the name shows it as 03, while the entry keeps the raw 2 at
    // offset 768. The 5 does not show in the name, only at offset 772.
    ASSERT_TRUE(admin->CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 2, 5, file));

    // The first character of the device text is dropped, so "Xfront" and "gate" give
    // "Pfront_gate".
    const QString folder = fixture.D() + QStringLiteral("/20240305/Pfront_gate");
    EXPECT_EQ(file.path, folder + QStringLiteral("/gate_03_20240305_143015_250.mp4"));
    EXPECT_EQ(file.frameIndexPath, folder + QStringLiteral("/gate_03_20240305_143015_250.idx"));
    EXPECT_EQ(file.indexPath, folder + QStringLiteral("/indexrec"));
    EXPECT_EQ(file.entryOffset, 1024);
    EXPECT_TRUE(QFileInfo(file.path).isFile());
    EXPECT_EQ(QFileInfo(file.path).size(), 0);

    const QByteArray index = StorageFixture::ReadFile(file.indexPath);
    ASSERT_EQ(index.size(), 1024 + 788);
    // Every header byte other than the 13 letters and the 1 at offset 16 must be zero. The
    // replacement has the length it replaces, which keeps the expected header at 1024 bytes.
    QByteArray header(1024, 0);
    header.replace(0, 13, "PLENVAROSTEAD");
    header[16] = 1;
    EXPECT_EQ(index.left(1024), header);
    const QByteArray entry = index.mid(1024);
    // Three texts of 256 bytes fill offsets 0 to 767 and five 32-bit numbers follow from 768,
    // which gives 768 + 5 * 4 = 788 bytes for the entry.
    EXPECT_EQ(entry.mid(0, 256), Field("gate_03_20240305_143015_250.mp4", 256));
    EXPECT_EQ(entry.mid(256, 256), Field("gate_03_20240305_143015_250.idx", 256));
    EXPECT_EQ(entry.mid(512, 256), Field("gate", 256));
    EXPECT_EQ(Int32At(entry, 768), 2);
    EXPECT_EQ(Int32At(entry, 772), 5);
    EXPECT_EQ(Int32At(entry, 776), fixture.clock.LocalNow().toSecsSinceEpoch());
    // No end time has been given yet, so the field stays 0 until UpdateRecordTimes fills it.
    EXPECT_EQ(Int32At(entry, 780), 0);
    EXPECT_EQ(Int32At(entry, 784), 0);
}

// Names taken already move to the next millisecond; 999 wraps to 000 of the
// same second. The file type picks the extension; an empty device text
// gives the server folder "P_<name>".
TEST(RecordFiles, NamesFollowTypeMillisecondAndDeviceText) {
    struct Case {
        int fileType;
        int millisecond;
        QString deviceText;
        QStringList expected; // three recordings in a row
    };
    // The second row runs 998, 999, 000 while the second stays 15, so the wrap carries nothing
    // over. In the third row "Y" has nothing left after its first character and ends in the same
    // folder as an empty text. Type 7 gets .mp4, as type 0 does.
    const std::vector<Case> cases = {
        {0, 250, QStringLiteral("Xfront"),
         {QStringLiteral("Pfront_gate/gate_01_20240305_143015_250.mp4"),
          QStringLiteral("Pfront_gate/gate_01_20240305_143015_251.mp4"),
          QStringLiteral("Pfront_gate/gate_01_20240305_143015_252.mp4")}},
        {1, 998, QString(),
         {QStringLiteral("P_gate/gate_01_20240305_143015_998.asf"),
          QStringLiteral("P_gate/gate_01_20240305_143015_999.asf"),
          QStringLiteral("P_gate/gate_01_20240305_143015_000.asf")}},
        {2, 0, QStringLiteral("Y"),
         {QStringLiteral("P_gate/gate_01_20240305_143015_000.264"),
          QStringLiteral("P_gate/gate_01_20240305_143015_001.264"),
          QStringLiteral("P_gate/gate_01_20240305_143015_002.264")}},
        {7, 5, QStringLiteral("Xa/../b"),
         {QStringLiteral("Pa/../b_gate/gate_01_20240305_143015_005.mp4"),
          QStringLiteral("Pa/../b_gate/gate_01_20240305_143015_006.mp4"),
          QStringLiteral("Pa/../b_gate/gate_01_20240305_143015_007.mp4")}},
    };
    for (const Case& c : cases) {
        // Each case needs its own fixture: the second and third rows share the folder P_gate, and
        // an index that already held three entries would break the offsets expected below.
        StorageFixture fixture;
        fixture.clock.SetLocalTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, c.millisecond)));
        auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
        admin->SetFileType(c.fileType);
        // The clock stands still during the loop, so the second and third recordings ask for a
        // name that is already taken and have to move on.
        for (int i = 0; i < 3; ++i) {
            CDiskAdmin::NewFile file;
            ASSERT_TRUE(admin->CreateRecordFile(QStringLiteral("gate"), c.deviceText, 0, 1, file));
            const QString relative = file.path.mid(fixture.D().size() + QStringLiteral("/20240305/").size());
            // A device text with path characters stays one folder.
            const QString expected = c.expected[i];
            // The cut is at the last slash because the device text may hold slashes itself:
            // "Pa/../b_gate" is cleaned as one piece and the file name is kept as it is.
            const int slash = expected.lastIndexOf(QLatin1Char('/'));
            EXPECT_EQ(relative, CPathMapper::CleanComponent(expected.left(slash)) + expected.mid(slash)) << c.fileType;
            // If a slash of the device text had survived, the folder's own name would be only its
            // last part, and this would fail.
            EXPECT_EQ(QFileInfo(file.path).dir().dirName(), CPathMapper::CleanComponent(expected.left(slash)));
            // Entries follow each other without gaps, at 1024, 1812 and 2600.
            EXPECT_EQ(file.entryOffset, 1024 + 788 * i);
        }
    }
}

// Snapshots: JPEG beside the recordings in "indexjpeg" with its bytes, BMP
// there as well in "indexbmp", where the snapshot search finds it; both with
// start = end = now and no frame index.
TEST(RecordFiles, SnapshotsAreRegisteredInTheirIndexes) {
    StorageFixture fixture;
    // This disk has a path of its own, so the day folders start below e/Record and not at the root
    // of the drive.
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("E:"), 500, QStringLiteral("E:\\Record"))});
    const QString root = fixture.program.File(QStringLiteral("e/Record"));
    QString jpeg;
    ASSERT_TRUE(admin->CreateJpegFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 0, "JPEGDATA", jpeg));
    EXPECT_EQ(jpeg, root + QStringLiteral("/20240305/Pfront_gate/gate_01_20240305_143015_250.jpg"));
    EXPECT_EQ(StorageFixture::ReadFile(jpeg), QByteArray("JPEGDATA"));
    QString bmp;
    ASSERT_TRUE(admin->CreateBmpFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 3, bmp));
    EXPECT_EQ(bmp, root + QStringLiteral("/20240305/Pfront_gate/gate_04_20240305_143015_250.bmp"));
    // CreateBmpFile only chooses the name and registers it, unlike CreateJpegFile, which also
    // stores the bytes. The caller writes the image afterwards, as the next step does.
    EXPECT_FALSE(QFileInfo::exists(bmp));
    StorageFixture::WriteFile(bmp, "BM");
    RECORD_SEARCH_COND snapshots{};
    snapshots.type = 3;
    // Channel -1 does not narrow the search, so the bitmap of channel 3 is found. The JPEG in the
    // same folder must not be reported for type 3.
    snapshots.channel = -1;
    QStringList found;
    admin->SearchFiles(snapshots, [&found](const RecordFound& hit) { found << hit.path; });
    EXPECT_EQ(found, QStringList{bmp});

    // The clock has not moved since the snapshots were made, so this is the exact second that both
    // entries must hold.
    const int64_t now = fixture.clock.LocalNow().toSecsSinceEpoch();
    for (const QString& index : {root + QStringLiteral("/20240305/Pfront_gate/indexjpeg"),
                                 root + QStringLiteral("/20240305/Pfront_gate/indexbmp")}) {
        const QByteArray bytes = StorageFixture::ReadFile(index);
        ASSERT_EQ(bytes.size(), 1024 + 788) << qPrintable(index);
        EXPECT_EQ(bytes.mid(1024 + 256, 256), QByteArray(256, 0));
        EXPECT_EQ(Int32At(bytes, 1024 + 772), 0);
        EXPECT_EQ(Int32At(bytes, 1024 + 776), now);
        EXPECT_EQ(Int32At(bytes, 1024 + 780), now);
    }
}

// Rewriting an entry's times: an offset inside the header or past the end
// fails and writes nothing; a zero time leaves that field.
TEST(RecordFiles, UpdateRecordTimesRewritesOnlyGivenTimes) {
    struct Case {
        int64_t offset;
        int64_t start;
        int64_t end;
        bool result;
        int32_t startAfter;
        int32_t endAfter;
    };
    // The file holds one entry and is 1024 + 788 = 1812 bytes long. Offset 1023 is the last byte
    // of the header and 1812 lies just past the end, so both fail and leave start 100 and end 0 as
    // AddEntry wrote them.
    const std::vector<Case> cases = {
        {1023, 5, 6, false, 100, 0},   {1024, 0, 900, true, 100, 900}, {1024, 50, 0, true, 50, 0},
        {1024, 50, 60, true, 50, 60},  {1024 + 788, 1, 1, false, 100, 0},
    };
    for (const Case& c : cases) {
        StorageFixture fixture;
        auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
        const QString index = fixture.D() + QStringLiteral("/indexrec");
        StorageFixture::AddEntry(index, QStringLiteral("a.mp4"), 0, 1, 100, 0);
        const QByteArray before = StorageFixture::ReadFile(index);
        EXPECT_EQ(admin->UpdateRecordTimes(index, c.offset, c.start, c.end), c.result) << c.offset;
        const QByteArray after = StorageFixture::ReadFile(index);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(Int32At(after, 1024 + 776), c.startAfter);
        EXPECT_EQ(Int32At(after, 1024 + 780), c.endAfter);
        // Names, channel and the field at 772 must come through byte for byte, since only the two
        // times may change.
        EXPECT_EQ(after.left(1024 + 776), before.left(1024 + 776));
    }
    // An empty index path is refused as well, here on an admin that was given no disks.
    EXPECT_FALSE(CDiskAdmin().UpdateRecordTimes(QString(), 1024, 1, 1));
}

// sysrecord.dat: whole records up to 40, a short tail ignored; an empty or
// missing file gives one default disk (D: when present, else the first
// present drive, else C:) that is not written back.
TEST(RecordFiles, DiskTableFileReadingRule) {
    struct Case {
        const char* what;
        // A count of -1 means that no file is written at all, while 0 writes a file that holds
        // just the tail, if there is one.
        int records;
        QByteArray tail;       // bytes after the records
        QByteArray firstField; // replaces the first record's drive field
        QString present;
        int count;
        QString firstDrive;
        bool damaged; // kept aside as .bad, no record used
    };
    const QByteArray unterminated(12, 'M');
    // One bad spot spoils the whole file: three whole records followed by 275 stray bytes give the
    // default disk, not three disks. Records beyond the 40th do no such harm and are left out.
    const std::vector<Case> cases = {
        {"missing file", -1, {}, {}, QStringLiteral("D"), 1, QStringLiteral("D:"), false},
        {"empty, F first present", 0, {}, {}, QStringLiteral("FG"), 1, QStringLiteral("F:"), false},
        {"empty, D preferred", 0, {}, {}, QStringLiteral("CD"), 1, QStringLiteral("D:"), false},
        {"two records", 2, {}, {}, QString(), 2, QStringLiteral("M:"), false},
        {"41 records", 41, {}, {}, QString(), 40, QStringLiteral("M:"), false},
        {"only a short record", 0, QByteArray(100, 'x'), {}, QString(), 1, QStringLiteral("C:"), true},
        {"a short record after three", 3, QByteArray(275, 'x'), {}, QString(), 1, QStringLiteral("C:"), true},
        {"drive text past its field", 2, {}, unterminated, QString(), 1, QStringLiteral("C:"), true},
        {"no drive", 2, {}, QByteArray(12, 0), QString(), 1, QStringLiteral("C:"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder program;
        const QString path = program.File(QStringLiteral("sysrecord.dat"));
        QByteArray bytes;
        for (int i = 0; i < c.records; ++i) {
            // Each record gets its own reserve, 100 + i, so the check on the last disk shows which
            // record landed there: of 41 records the 40th, with 139.
            const RECORD_DISK disk = CRecordDisk::Make(QStringLiteral("M:"), 100 + i, QStringLiteral("M:\\rec%1").arg(i));
            bytes.append(reinterpret_cast<const char*>(&disk), sizeof(disk));
        }
        // The drive field opens the record, and the replacement is as long as the bytes it covers,
        // so the record size stays right and only the drive text is bad.
        if (!c.firstField.isEmpty())
            bytes.replace(0, c.firstField.size(), c.firstField);
        bytes.append(c.tail);
        if (c.records >= 0)
            program.Write(QStringLiteral("sysrecord.dat"), bytes);
        // Passing the presence rule in keeps the result independent of the drives of the machine
        // that runs the test.
        const DISK_TABLE table =
            CDiskTableFile::Load(path, [&](char letter) { return c.present.contains(QLatin1Char(letter)); });
        EXPECT_EQ(table.count, c.count);
        EXPECT_EQ(CRecordDisk::Drive(table.disks[0]), c.firstDrive);
        // A damaged file is moved aside with its bytes unchanged, which leaves its old name free.
        // In the other cases no .bad content may appear.
        EXPECT_EQ(program.Read(QStringLiteral("sysrecord.dat.bad")), c.damaged ? bytes : QByteArray());
        EXPECT_EQ(program.Exists(QStringLiteral("sysrecord.dat")), !c.damaged) << "created only when missing";
        if (!c.damaged) {
            // For the missing file the expected bytes are empty, so Load may create an empty file
            // but must not store the default disk in it.
            EXPECT_EQ(program.Read(QStringLiteral("sysrecord.dat")), bytes) << "the file is never written";
        }
        if (c.records <= 0 || c.damaged) {
            EXPECT_EQ(table.disks[0].reserveMb, 500);
            EXPECT_EQ(table.disks[0].path[0], 0);
        } else {
            EXPECT_EQ(table.disks[c.count - 1].reserveMb, 100 + c.count - 1);
        }
        // The slot behind the last disk must be blank. A full table has no such slot, hence the
        // condition.
        if (c.count < DISK_TABLE::kMaxDisks) {
            EXPECT_EQ(table.disks[c.count].drive[0], 0);
        }
    }
    SafeFile::TakeProblems();
}

// A sysrecord.dat that may only be read is used as it is.
TEST(RecordFiles, ReadOnlyDiskTableFileIsUsed) {
    TempProgramFolder program;
    const RECORD_DISK disk = CRecordDisk::Make(QStringLiteral("M:"), 700);
    program.Write(QStringLiteral("sysrecord.dat"), QByteArray(reinterpret_cast<const char*>(&disk), sizeof(disk)));
    const QString path = program.File(QStringLiteral("sysrecord.dat"));
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    // No drive counts as present here, yet M: is kept: presence only matters when a default disk
    // has to be chosen.
    const DISK_TABLE table = CDiskTableFile::Load(path, [](char) { return false; });
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(CRecordDisk::Drive(table.disks[0]), QStringLiteral("M:"));
    EXPECT_EQ(table.disks[0].reserveMb, 700);
}

// A drive is present when drives.ini maps it to an existing folder, or its
// default folder exists.
TEST(RecordFiles, DrivePresenceFollowsDrivesIni) {
    TempProgramFolder program;
    program.Write(QStringLiteral("drives.ini"), "[DRIVES]\r\nF=disks\\f\r\nG=/nonexistent/g\r\n");
    QDir().mkpath(program.File(QStringLiteral("disks/f")));
    QDir().mkpath(program.File(QStringLiteral("drives/H")));
    // F is mapped with a backslash to a folder below the program folder, G is mapped to a folder
    // that does not exist, H is not mapped but has its default folder, and J has neither.
    const std::vector<std::pair<char, bool>> cases = {{'F', true}, {'G', false}, {'H', true}, {'J', false}};
    for (const auto& [letter, present] : cases)
        EXPECT_EQ(CDiskTableFile::IsDrivePresent(letter), present) << letter;
    // There is no sysrecord.dat and no presence rule is passed, so Load looks at the drives
    // itself. D has no folder, which makes F the first one present.
    EXPECT_EQ(CRecordDisk::Drive(CDiskTableFile::Load(program.File(QStringLiteral("sysrecord.dat"))).disks[0]),
              QStringLiteral("F:"));
}

// A recording whose index entry cannot be written is removed at once (no
// empty file a second per channel), and the failure is logged once until an
// append succeeds again.
TEST(RecordFiles, RecordingWithoutIndexEntryIsRemovedAndLoggedOnce) {
    StorageFixture fixture;
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
    CDiskAdmin::NewFile file;
    ASSERT_TRUE(admin->CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 0, 1, file));
    admin->CloseRecordFile(file.path);
    const QString folder = QFileInfo(file.path).path();
    // The good index is set aside rather than deleted, because the second half of the test puts it
    // back.
    ASSERT_TRUE(QFile::rename(file.indexPath, file.indexPath + QStringLiteral(".saved")));
    QDir().mkpath(file.indexPath); // a folder in the index's place cannot be appended to
    for (int second = 0; second < 3; ++second) {
        fixture.clock.Advance(1000);
        CDiskAdmin::NewFile failed;
        EXPECT_FALSE(admin->CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 0, 1, failed));
    }
    // Only the first recording may remain; each of the three failed attempts must have removed its
    // own file.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files), QStringList{QFileInfo(file.path).fileName()});
    ASSERT_EQ(fixture.log.size(), 1);
    EXPECT_TRUE(fixture.log[0].startsWith(QStringLiteral("5|") + file.indexPath + QStringLiteral("|"))) << fixture.log[0].toStdString();

    QDir(file.indexPath).removeRecursively();
    ASSERT_TRUE(QFile::rename(file.indexPath + QStringLiteral(".saved"), file.indexPath));
    fixture.clock.Advance(1000);
    CDiskAdmin::NewFile next;
    // This append succeeds and so ends the silence: the next failure counts as new and brings the
    // log to two lines.
    EXPECT_TRUE(admin->CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 0, 1, next));
    admin->CloseRecordFile(next.path);
    QFile::remove(file.indexPath);
    QDir().mkpath(file.indexPath);
    fixture.clock.Advance(1000);
    EXPECT_FALSE(admin->CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 0, 1, next));
    EXPECT_EQ(fixture.log.size(), 2);
}
