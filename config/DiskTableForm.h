#pragma once

#include "controls/DialogField.h"
#include "storage/RecordDisk.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The recording-disk page without its window: one row per present drive
// from C: to Z: with its size and free space, ticked when the table has a
// record for it. The ticked rows become sysrecord.dat's records.
struct DiskTableForm {
    enum : int { kList = 1149 };
    enum : unsigned { kOneDriveText = 326 };
    static constexpr int kDefaultReserveMb = 500;

    struct DRIVE_INFO {
        bool present = false;
        int64_t totalMb = 0;
        int64_t freeMb = 0;
    };
    using DriveProbe = std::function<DRIVE_INFO(char letter)>;
    // The drives of this computer (drives.ini) with their space.
    static DRIVE_INFO ProbeDrive(char letter);

    struct ROW {
        QString drive; // "E:"
        bool checked = false;
        QString strReserve;
        QString folder; // stored form ("E:\\rec"); empty: the drive itself
        int64_t totalMb = 0;
        int64_t freeMb = 0;
    };

    static DiskTableForm Load(const DISK_TABLE& table, const DriveProbe& probe = &DiskTableForm::ProbeDrive);

    // A tick or untick of a row's drive; the last ticked drive stays ticked
    // (text 326).
    std::optional<FIELD_ERROR> SetChecked(int row, bool checked);
    // A typed reserve: negative or beyond the free space becomes the free space.
    void EditReserve(int row, const QString& text);
    // A folder chosen for a row (a local folder); refused unless it lies on
    // the row's drive. Stored in its drive form.
    bool SetFolder(int row, const QString& localFolder);

    std::optional<FIELD_ERROR> Check() const;
    // One record per ticked row, at most 40.
    DISK_TABLE ToTable() const;

    std::vector<ROW> rows;
};
