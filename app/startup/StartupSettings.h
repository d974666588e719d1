#pragma once

#include <QDate>
#include <QString>

// What the application reads before its main window exists: the clock
// check, the skin name, the two feature switches and the preview layout.
namespace StartupSettings {

constexpr int kDefaultViewMode = 16;
constexpr unsigned kClockText = 513;

// The year lies within 1970-2038 (the stored times cannot hold others).
bool IsClockPlausible(const QDate& today);
// playparam.ini [SKIN] DIRECTORY (at most 99 characters, default "_Default").
QString ReadSkinName();
// ShowThing.ini [PHONE_ALARM] bShow: any non-zero number.
bool ReadPhoneAlarmFlag();
// ShowThing.ini [TV_WALL] bShow: exactly 1.
bool ReadTvWallFlag();
// DefaultParam.ini [VIEWMODE] Mode when it is one of the layouts, else 16.
int ReadViewMode();
// Whether the screen (0 main, n the n-th assistant screen) takes part in the
// patrol: lang.ini [LOOPSCREENSTATE] "MainScreen" or "screen<n>", read as
// a number from at most 9 characters; 1 when the key is missing.
int ReadPatrolScreenState(int screen);

} // namespace StartupSettings
