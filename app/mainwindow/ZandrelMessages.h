#pragma once

// The window and thread messages of the main window with their numbers.
// Those that a lower folder sends are declared beside their sender and
// gathered here by including it.

#include "alarms/AlarmSms.h"     // WM_SMS_STATUS 1344
#include "alarms/SerialPort.h"   // WM_SERIAL_WRITE_ERROR 1651
#include "common/MessageEvent.h"
#include "emap_ptz/EMapMessages.h" // WM_EMAP_ACTIVATE 1331, WM_EMAP_WND_CLOSED 1332
#include "storage/DiskAdmin.h"   // WM_DISK_STATUS 1325
#include "video/ChannelMessages.h" // 1324, 1347, 1348, 1350

#include <cstdint>

// Received by the main window (wParam / lParam).
constexpr uint32_t WM_REMOTE_LOGIN_RESULT = 1327;    // result / REMOTE_LOGIN_PARAM*
constexpr uint32_t WM_START_LOGIN = 1330;            // -
constexpr uint32_t WM_ALARMBOX_INPUT = 1334;         // CVideoChannel* / input 0-15 or -1
constexpr uint32_t WM_QUIET_EXIT = 1337;             // -
constexpr uint32_t WM_COMKEYBOARD_PTZ = 1338;        // camera number / code
constexpr uint32_t WM_DECODER_PANE_SELECT = 1346;    // PTZ auto flag / -
constexpr uint32_t WM_SERVER_REMOTE_SETUP = 1349;    // CTermServer* / -
constexpr uint32_t WM_HEAD_COUNT = 1353;             // - / CVideoChannel*
constexpr uint32_t WM_RESTART_SERVER_STREAMS = 1354; // - / CTermServer*
constexpr uint32_t WM_AFTER_LOGIN = 1355;            // -
constexpr uint32_t WM_LANG_MESSAGE = 1356;           // text number (from a thread other than the GUI thread)
constexpr uint32_t WM_INPUTDEV_KEY = 1524;           // INPUT_KEY_EVENT* / device

// Thread messages of the main window's workers.
constexpr uint32_t WM_FLOW_STAT_POLL = 1041;         // statistics poll thread
constexpr uint32_t WM_CHANNEL_WORKER_LINKED = 1342;  // channel worker: CVideoChannel*
constexpr uint32_t WM_CHANNEL_WORKER_QUIT = 1343;    // channel worker

// Timers of the main window.
constexpr int TIMER_CLOCK = 2;
constexpr int TIMER_TALK_OUTPUT = 4;
constexpr int TIMER_FLOW_POLL = 8;
constexpr int TIMER_RELAY_OFF = 20;
constexpr int TIMER_SCREENING_REPAINT = 944923;
