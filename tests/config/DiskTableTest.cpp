#include "common/PathMapper.h"
#include "config/DiskTableForm.h"
#include "config/DlgSysRecord.h"
#include "storage/DiskTableFile.h"
#include "storage/DiskTableWriter.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

// The recording-disk page and sysrecord.dat: rows of the present drives,
// the rules of the list, and the records written.

namespace {

// C:, E: and F: present (F: with 1200 MB free), D: missing.
DiskTableForm::DRIVE_INFO Drives(char letter)
{
    switch (letter) {
    case 'C':
        return {true, 50000, 20000};
    case 'E':
        return {true, 90000, 30000};
    case 'F':
        return {true, 4000, 1200};
    default:
        return {};
    }
}

DISK_TABLE TableOf(std::initializer_list<RECORD_DISK> disks)
{
    DISK_TABLE table{};
    for (const RECORD_DISK& disk : disks)
        table.disks[table.count++] = disk;
    return table;
}

// A record for E: ticks E: with its reserve and folder; other present
// drives show unticked with 500; missing drives have no row.
TEST(DiskTableForm, RowsArePresentDrivesTickedByTheTable)
{
    const DiskTableForm form = DiskTableForm::Load(TableOf({CRecordDisk::Make("E:", 800, "E:\\rec")}), &Drives);
    ASSERT_EQ(form.rows.size(), 3u);
    const struct {
        const char* drive;
        bool checked;
        const char *reserve, *folder;
    } expected[] = {{"C:", false, "500", ""}, {"E:", true, "800", "E:\\rec"}, {"F:", false, "500", ""}};
    for (size_t i = 0; i < form.rows.size(); ++i) {
        EXPECT_EQ(form.rows[i].drive, expected[i].drive);
        EXPECT_EQ(form.rows[i].checked, expected[i].checked) << i;
        EXPECT_EQ(form.rows[i].strReserve, expected[i].reserve);
        EXPECT_EQ(form.rows[i].folder, expected[i].folder);
    }
    EXPECT_EQ(form.rows[2].freeMb, 1200);
}

// The last ticked drive stays ticked; a reserve beyond the free space, or
// negative, becomes the free space.
TEST(DiskTableForm, ListRulesKeepOneDriveAndAReserveThatFits)
{
    DiskTableForm form = DiskTableForm::Load(TableOf({CRecordDisk::Make("F:", 500)}), &Drives);
    const auto refused = form.SetChecked(2, false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->strMessage, "请至少选择其中一个盘符");
    EXPECT_TRUE(form.rows[2].checked);
    ASSERT_FALSE(form.SetChecked(0, true));
    ASSERT_FALSE(form.SetChecked(2, false));

    const struct {
        const char *typed, *kept;
    } reserves[] = {{"999999", "1200"}, {"-5", "1200"}, {"300", "300"}, {"1200", "1200"}, {"abc", "abc"}};
    for (const auto& r : reserves) {
        form.EditReserve(2, r.typed);
        EXPECT_EQ(form.rows[2].strReserve, r.kept) << r.typed;
    }
    form.rows[2].checked = true;
    EXPECT_TRUE(form.Check()) << "a reserve that is no number is refused";
}

// A folder must lie on its row's drive and is kept in its drive form.
TEST(DiskTableForm, FolderStaysOnItsDrive)
{
    TempProgramFolder folder;
    DiskTableForm form = DiskTableForm::Load(DISK_TABLE{}, &Drives);
    const QString driveF = CPathMapper::DriveFolder("F:");
    EXPECT_TRUE(form.SetFolder(2, driveF + "/rec/day"));
    EXPECT_EQ(form.rows[2].folder, "F:\\rec\\day");
    EXPECT_FALSE(form.SetFolder(2, CPathMapper::DriveFolder("E:") + "/rec"));
    EXPECT_FALSE(form.SetFolder(2, driveF + "x/rec"));
    EXPECT_EQ(form.rows[2].folder, "F:\\rec\\day");
    EXPECT_TRUE(form.SetFolder(2, driveF));
    EXPECT_EQ(form.rows[2].folder, "");
}

// The ticked rows become 276-byte records in their layout, in drive order,
// and the reader gives them back.
TEST(DiskTableForm, TickedRowsAreWrittenAsRecords)
{
    TempProgramFolder folder;
    DiskTableForm form = DiskTableForm::Load(TableOf({CRecordDisk::Make("E:", 800, "E:\\rec")}), &Drives);
    ASSERT_FALSE(form.SetChecked(0, true));
    form.EditReserve(0, "700");
    ASSERT_TRUE(CDiskTableWriter::Save(folder.File("sysrecord.dat"), form.ToTable()));

    const QByteArray bytes = folder.Read("sysrecord.dat");
    ASSERT_EQ(bytes.size(), 2 * 276);
    EXPECT_EQ(bytes.left(12), QByteArray("C:\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 12), 700);
    EXPECT_EQ(bytes.mid(16, 260), QByteArray(260, '\0'));
    EXPECT_EQ(bytes.mid(276, 3), QByteArray("E:\0", 3));
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 276 + 12), 800);
    EXPECT_EQ(bytes.mid(276 + 16, 7), QByteArray("E:\\rec\0", 7));

    const DISK_TABLE back = CDiskTableFile::Load(folder.File("sysrecord.dat"), [](char) { return true; });
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(CRecordDisk::Drive(back.disks[1]), "E:");
}

// More than 40 ticked rows write 40 records.
TEST(DiskTableWriter, WritesAtMostFortyRecords)
{
    TempProgramFolder folder;
    DISK_TABLE table{};
    table.count = 41;
    ASSERT_TRUE(CDiskTableWriter::Save(folder.File("sysrecord.dat"), table));
    EXPECT_EQ(folder.Read("sysrecord.dat").size(), 40 * 276);
}

// The page reports a sysrecord.dat it cannot write.
TEST(DlgSysRecord, FailedSaveIsReported)
{
    TempProgramFolder folder;
    QDir().mkpath(folder.File("taken.dat"));
    CDlgSysRecord page(folder.File("taken.dat"), &Drives);
    EXPECT_EQ(page.SaveFiles(), QStringList{"sysrecord.dat"});
    CDlgSysRecord good(folder.File("sysrecord.dat"), &Drives);
    EXPECT_TRUE(good.SaveFiles().isEmpty());
}

} // namespace
