/*
 * Turns a recording-disk table into editable rows and back. Load makes the rows from the present
 * drives and the table's records, the edit methods change one row by index and ignore an index
 * outside the list, and ToTable builds a new table from the ticked rows. Check should pass before
 * ToTable, which reads an unparsable reserve as 0.
 */
#include "config/DiskTableForm.h"

#include "common/Lang.h"
#include "common/PathMapper.h"
#include "common/TextCodec.h"
#include "storage/DiskTableFile.h"
#include "storage/StatvfsProbe.h"

#include <QDir>
#include <algorithm>
#include <climits>

namespace {
constexpr int64_t kMb = 1048576;
}

DiskTableForm::DRIVE_INFO DiskTableForm::ProbeDrive(char letter)
{
    DRIVE_INFO info;
    info.present = CDiskTableFile::IsDrivePresent(letter);
    if (!info.present)
        return info;
    CStatvfsProbe probe;
    // When the space can't be read, the drive still counts as present and both sizes stay 0. Sizes
    // are cut to whole megabytes: 1572864 bytes give 1.
    if (const auto space = probe.Probe(QStringLiteral("%1:").arg(QLatin1Char(letter)))) {
        info.totalMb = int64_t(space->totalBytes / kMb);
        info.freeMb = int64_t(space->freeBytes / kMb);
    }
    return info;
}

DiskTableForm DiskTableForm::Load(const DISK_TABLE& table, const DriveProbe& probe)
{
    DiskTableForm form;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const DRIVE_INFO info = probe(letter);
        if (!info.present)
            continue;
        ROW row;
        row.drive = QStringLiteral("%1:").arg(QLatin1Char(letter));
        row.totalMb = info.totalMb;
        row.freeMb = info.freeMb;
        row.strReserve = QString::number(kDefaultReserveMb);
        // The first record for the drive wins. A drive without one keeps the default reserve,
        // unticked.
        for (int i = 0; i < std::min(table.count, int(DISK_TABLE::kMaxDisks)); ++i) {
            const RECORD_DISK& disk = table.disks[i];
            if (CRecordDisk::Drive(disk).compare(row.drive, Qt::CaseInsensitive) != 0)
                continue;
            row.checked = true;
            row.strReserve = QString::number(disk.reserveMb);
            row.folder = TextCodec::DecodeField(disk.path, sizeof disk.path);
            break;
        }
        form.rows.push_back(row);
    }
    return form;
}

std::optional<FIELD_ERROR> DiskTableForm::SetChecked(int row, bool checked)
{
    if (row < 0 || row >= int(rows.size()))
        return std::nullopt;
    // Looks for a tick on a row other than this one, compared by address. With only C: ticked,
    // unticking C: finds none and is refused.
    const bool another = std::any_of(rows.begin(), rows.end(), [&](const ROW& r) {
        return r.checked && &r != &rows[size_t(row)];
    });
    if (!checked && !another)
        return FIELD_ERROR{kList, GetLangString(kOneDriveText)};
    rows[size_t(row)].checked = checked;
    return std::nullopt;
}

void DiskTableForm::EditReserve(int row, const QString& text)
{
    if (row < 0 || row >= int(rows.size()))
        return;
    ROW& edited = rows[size_t(row)];
    const std::optional<int> reserve = DialogField::ParseInt(text);
    edited.strReserve = text;
    // With 1000 MB free, both 1500 and -5 become 1000. Text that is no number stays as typed for
    // Check to judge, and the cap at INT_MAX keeps the result within the int that is parsed later.
    if (reserve && (*reserve < 0 || *reserve > edited.freeMb))
        edited.strReserve = QString::number(std::min<int64_t>(edited.freeMb, INT_MAX));
}

bool DiskTableForm::SetFolder(int row, const QString& localFolder)
{
    if (row < 0 || row >= int(rows.size()))
        return false;
    ROW& chosen = rows[size_t(row)];
    const QString driveFolder = QDir::cleanPath(CPathMapper::DriveFolder(chosen.drive));
    const QString folder = QDir::cleanPath(localFolder);
    // The added slash stops a sibling from matching: for the drive folder /mnt/e, /mnt/e2 is
    // refused. Both paths were cleaned first, so dot-dot steps can't hide a folder outside the
    // drive.
    if (folder != driveFolder && !folder.startsWith(driveFolder + QLatin1Char('/')))
        return false;
    // For drive E: at /mnt/e, the folder /mnt/e/rec leaves /rec and is stored as E:\rec; the drive
    // folder itself leaves nothing.
    QString relative = folder.mid(driveFolder.size());
    chosen.folder = chosen.drive + relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (relative.isEmpty())
        chosen.folder.clear();
    return true;
}

std::optional<FIELD_ERROR> DiskTableForm::Check() const
{
    // Unticked rows are passed over, as ToTable doesn't store them.
    for (const ROW& row : rows)
        if (row.checked)
            if (auto error = DialogField::CheckInt(row.strReserve, 0, INT_MAX, kList))
                return error;
    return std::nullopt;
}

DISK_TABLE DiskTableForm::ToTable() const
{
    DISK_TABLE table{};
    for (const ROW& row : rows) {
        if (!row.checked || table.count >= DISK_TABLE::kMaxDisks)
            continue;
        table.disks[table.count++] = CRecordDisk::Make(row.drive, DialogField::ParseInt(row.strReserve).value_or(0), row.folder);
    }
    return table;
}
