#pragma once

#include "config/StartIniFile.h"
#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CSysParam;

// The software page of the system setup: the software options of the
// system parameters and start.ini's schedules and autorun flag. Numbers
// typed into edits stay texts until checked.
struct SoftParamForm {
    enum : int {
        kAutoClearCheck = 1043,
        kAutoClearEdit = 1087,
        kAlarmCountEdit = 1272,
    };
    enum : unsigned { kAlarmCountText = 464, kClearTimeText = 375 };
    static constexpr int kAssistChoices = 4; // none, one, two or three assistant screens

    static SoftParamForm Load(const CSysParam& params, const START_INI& startIni);

    // The first value that fails: a count that is not a number, a negative
    // count (464), auto-clear on with a time of 0 or less (375).
    std::optional<FIELD_ERROR> Check() const;

    // Checks, then writes the options into params; params is unchanged on
    // an error.
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params) const;

    // The schedule entry shown for a day combo; the picker's time and the
    // use box edit that entry.
    START_SCHEDULE::ENTRY& ShownStart() { return startIni.start.entries[size_t(startDay)]; }
    START_SCHEDULE::ENTRY& ShownStop() { return startIni.stop.entries[size_t(stopDay)]; }

    START_INI startIni;
    int startDay = 0;
    int stopDay = 0;
    bool autoClear = false;
    QString strAutoClearTime;
    bool alarmPopup = false;
    int displayMode = 0;
    bool autoSaveLink = false;
    int alarmAction = 0;
    int serverAction = 0;
    int cameraAction = 0;
    bool autoLink = false;
    bool autoLinkAll = false;
    bool openAlarmWnd = false;
    QString strAlarmCount;
    bool zoomSwap = false;
    int exitWay = 0;
    int assistScreens = 0;
};
