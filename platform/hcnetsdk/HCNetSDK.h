#pragma once

// HCNetSDK, the network video recorder library through which the program
// steers the pan, tilt, zoom, auxiliary outputs and presets of URL cameras.
//
// Results are non-zero on success (BOOL-like ints); on failure
// NET_DVR_GetLastError tells why. Texts are 8-bit and NUL-terminated.
// The asynchronous login returns a user id at once and delivers its result
// later through the login-result callback, on a thread of the library.
// NET_DVR_Logout of a pending login drops its result: after it returns, the
// callback of that login does not run (a logout from inside the callback
// itself does not wait). NET_DVR_Cleanup logs every user out the same way.
//
// Behind this header is the simulated site (platform/sim): its recorders
// answer at their address and port, and their PTZ commands move the heads
// of the recorder's simulated cameras.

#include <cstddef>
#include <cstdint>

// ---- records -----------------------------------------------------------------

// Device information delivered with a successful login (80 bytes).
struct NET_DVR_DEVICEINFO_V30 {
    uint8_t sSerialNumber[48];
    uint8_t byAlarmInPortNum;
    uint8_t byAlarmOutPortNum;
    uint8_t byDiskNum;
    uint8_t byDVRType;
    uint8_t byChanNum;   // analogue channels
    uint8_t byStartChan; // number of the first channel
    uint8_t byRes[26];
};
static_assert(sizeof(NET_DVR_DEVICEINFO_V30) == 80);
static_assert(offsetof(NET_DVR_DEVICEINFO_V30, byStartChan) == 53);

struct NET_DVR_DEVICEINFO_V40 {
    NET_DVR_DEVICEINFO_V30 struDeviceV30;
    uint8_t byRes[176];
};
static_assert(sizeof(NET_DVR_DEVICEINFO_V40) == 256);

// Login result: non-zero when the login was accepted; the device information
// is valid then (null otherwise).
using NET_DVR_LoginResultCallBack = void (*)(int32_t lUserID, uint32_t dwResult,
                                             NET_DVR_DEVICEINFO_V30* lpDeviceInfo, void* pUser);

// The login record (typed: it holds a callback and a user pointer).
struct NET_DVR_USER_LOGIN_INFO {
    char sDeviceAddress[129];
    uint16_t wPort;
    char sUserName[64];
    char sPassword[64];
    NET_DVR_LoginResultCallBack cbLoginResult;
    void* pUser;
    int bUseAsynLogin; // non-zero: the result comes through cbLoginResult
};

// Exceptions of a logged-in user: type, user id, handle, user data.
using NET_DVR_ExceptionCallBack = void (*)(uint32_t dwType, int32_t lUserID, int32_t lHandle, void* pUser);
enum : uint32_t {
    NET_DVR_EXCEPTION_LINK_LOST = 0x8000, // the device stopped answering a logged-in user
};

// ---- PTZ commands ----------------------------------------------------------------

enum : uint32_t {
    NET_DVR_PTZ_AUX1 = 6,        // auxiliary output 1
    NET_DVR_PTZ_AUX2 = 7,        // auxiliary output 2
    NET_DVR_PTZ_ZOOM_IN = 11,
    NET_DVR_PTZ_ZOOM_OUT = 12,
    NET_DVR_PTZ_FOCUS_NEAR = 13,
    NET_DVR_PTZ_FOCUS_FAR = 14,
    NET_DVR_PTZ_IRIS_OPEN = 15,
    NET_DVR_PTZ_IRIS_CLOSE = 16,
    NET_DVR_PTZ_TILT_UP = 21,
    NET_DVR_PTZ_TILT_DOWN = 22,
    NET_DVR_PTZ_PAN_LEFT = 23,
    NET_DVR_PTZ_PAN_RIGHT = 24,
    NET_DVR_PTZ_UP_LEFT = 25,
    NET_DVR_PTZ_UP_RIGHT = 26,
    NET_DVR_PTZ_DOWN_LEFT = 27,
    NET_DVR_PTZ_DOWN_RIGHT = 28,
    NET_DVR_PTZ_AUTO_PAN = 29,
};

// Preset commands.
enum : uint32_t {
    NET_DVR_PRESET_SET = 8,
    NET_DVR_PRESET_GOTO = 39,
};

// PTZ speeds run from 1 (slow) to 7 (fast).
constexpr uint32_t NET_DVR_PTZ_MAX_SPEED = 7;

// ---- errors (NET_DVR_GetLastError) -------------------------------------------------

enum : uint32_t {
    NET_DVR_NOERROR = 0,
    NET_DVR_PASSWORD_ERROR = 1,
    NET_DVR_NOINIT = 3,
    NET_DVR_CHANNEL_ERROR = 4,
    NET_DVR_NETWORK_FAIL_CONNECT = 7,
    NET_DVR_PARAMETER_ERROR = 17,
    NET_DVR_COMMAND_ERROR = 23, // the device does not know the command
    NET_DVR_USER_NOT_LOGGED_IN = 47,
};

// ---- functions --------------------------------------------------------------------------

int NET_DVR_Init();
int NET_DVR_Cleanup();
// How long a login waits for a silent device (ms), and the tries (1 or more).
int NET_DVR_SetConnectTime(uint32_t dwWaitTime, uint32_t dwTryTimes);
// Automatic reconnection of lost users (the simulated library never
// reconnects; the settings are kept).
int NET_DVR_SetReconnect(uint32_t dwInterval, int bEnableRecon);
// The message and window arguments stand for a window-message delivery the
// program does not use: pass 0 and null.
int NET_DVR_SetExceptionCallBack_V30(uint32_t nMessage, void* hWnd, NET_DVR_ExceptionCallBack callback,
                                     void* pUser);
// The user id (0 or more), or -1 when the login could not start (or, for a
// synchronous login, failed).
int32_t NET_DVR_Login_V40(NET_DVR_USER_LOGIN_INFO* pLoginInfo, NET_DVR_DEVICEINFO_V40* lpDeviceInfo);
int NET_DVR_Logout(int32_t lUserID);
int NET_DVR_PTZControl_Other(int32_t lUserID, int32_t lChannel, uint32_t dwPTZCommand, uint32_t dwStop);
int NET_DVR_PTZControlWithSpeed_Other(int32_t lUserID, int32_t lChannel, uint32_t dwPTZCommand, uint32_t dwStop,
                                      uint32_t dwSpeed);
int NET_DVR_PTZPreset_Other(int32_t lUserID, int32_t lChannel, uint32_t dwPTZPresetCmd, uint32_t dwPresetIndex);
// The error of this thread's last failed call.
uint32_t NET_DVR_GetLastError();
// The text of this thread's last error (static storage); when pErrorNo is
// not null the error number is written there too.
const char* NET_DVR_GetErrorMsg(int32_t* pErrorNo);
