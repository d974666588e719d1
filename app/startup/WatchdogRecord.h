#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What the watchdog needs to start the program again after a crash
// (524 bytes, little-endian, texts in the code page, NUL-terminated).
struct WATCHDOG_RESTART_INFO {
    char exePath[260];
    char workDir[260];
    uint32_t processId;
};
static_assert(sizeof(WATCHDOG_RESTART_INFO) == 524);
static_assert(offsetof(WATCHDOG_RESTART_INFO, processId) == 520);

// Texts longer than their fields are cut on a character boundary.
WATCHDOG_RESTART_INFO MakeWatchdogRecord(const QString& exePath, const QString& workDir, uint32_t processId);
