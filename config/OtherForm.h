#pragma once

#include "controls/DialogField.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CRecGroup;
class CSysParam;
class CTermServer;

// The other settings page without its window: the server time sync
// switches, the program path, and setting the clocks of the connected
// servers of the device tree.
struct OtherForm {
    enum : int {
        kSyncOnLinkCheck = 1043, kDatePicker = 1142, kTimePicker = 1263, kSyncPickedButton = 1264,
        kClockLabel = 1266, kSyncNowButton = 1265, kPeriodicCheck = 1042, kHoursEdit = 1267,
        kProgramEdit = 1087, kBrowseButton = 1209, kRunButton = 1088,
    };
    enum : unsigned { kSyncDoneText = 463, kNoProgramText = 424 };

    static OtherForm Load(const CSysParam& params);
    std::optional<FIELD_ERROR> Check() const;
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params) const;

    // The picked date and time, or nothing when they are no real date and
    // time (then nothing may be sent).
    static std::optional<QDateTime> PickedTime(const QDate& date, const QTime& time);

    struct SYNC_RESULT {
        int servers = 0;      // connected servers whose clock was set or tried
        QStringList failed;   // names of those that refused
    };
    using ServerTest = std::function<bool(const CTermServer&)>;
    using ClockSetter = std::function<bool(const CTermServer&, const QDateTime&)>;
    // Sets the clock of every server with a connected camera, group by
    // group, sub-groups before a group's own servers.
    static SYNC_RESULT SyncTree(const CRecGroup& tree, const QDateTime& time, const ServerTest& connected,
                                const ClockSetter& setClock);
    // The message shown after a sync: text 463, and the servers that failed.
    static QString SyncMessage(const SYNC_RESULT& result);

    // The stored command line split into program and arguments, run without
    // a shell (a program in drive form is mapped); false when it is empty or
    // could not start.
    static bool RunProgram(const QString& commandLine);

    bool syncOnLink = false;
    bool periodic = false;
    QString strHours;
    QString strProgram;
};
