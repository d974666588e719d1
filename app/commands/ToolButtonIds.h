#pragma once

#include "controls/SkinButtonCallback.h"

// Toolbar buttons of the main window. Each id is the button's control id and
// a command number of the dispatcher at the same time.
namespace ToolButton {

// The event a button reports when the mouse button comes up inside it; the
// dispatcher acts on nothing else.
inline constexpr int kReleased = SKINBUTTON_UP;

enum : int {
    kSysLog = 400,
    kQuery = 401,
    kCalibration = 402, // latched while patrol monitoring runs
    kScreening = 403,   // latched while people screening is on
    kNone404 = 404,
    kMode1 = 405,
    kMode4 = 406,
    kMode6 = 407,
    kMode8 = 408,
    kMode9 = 409,
    kMode16 = 410,
    kMoreLayouts = 411,
    kFullScreen = 412,
    kDisconnect = 413,
    kSnapshot = 414,
    kLocalRecord = 415,
    kRemoteRecord = 416,
    kAudio = 417, // latched while alarm sounds are muted
    kThermalCalibration = 418,
    kNone419 = 419,
    kClearAlarm = 451, // latched by the alarm code while alarms are pending
    kPageLeft = 452,
    kPageRight = 453,
    kWebLink = 464,
    kDeviceManage = 512,
    kLiveView = 513, // latched while the normal view is shown
    kClose = 514,
    kMenu = 515,
    kLogin = 516,
    kMinimize = 517,
    kDisabled518 = 518,
    kThreshold = 519,
};

// Argument values of the program's own calls.
inline constexpr int kNoQuestion = -1; // 403: no question, no statistics line
inline constexpr int kWithLanSearch = 88; // 512: device management starts a LAN search

} // namespace ToolButton

// Menu commands the main window handles.
namespace MenuCommand {
enum : int {
    kLogin = 32773,
    kSysLog = 32778,
    kSysSetup = 32779,
    kEditEMap = 32782,
    kEMapView = 32783,
    kPatrol = 32784,
    kPatrolSetup = 32850,
    kAbout = 32786,
    kTvWallSettings = 42899,
    kEnterTvWall = 32898,
    kLayout25 = 32904,
    kLayout36 = 32905,
    kLayout49 = 32906,
    kLayout64 = 32907,
    kSmsSettings = 32908,
};
} // namespace MenuCommand
