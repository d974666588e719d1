#pragma once

// Quistal, the player SDK: remote search and download of a server's
// recordings, and conversion of a downloaded recording to ASF. The program
// initialises it once at start and cleans it up at the end. Behind this
// header is the simulated site (platform/sim): it searches and downloads the
// stores of the simulated servers, and searches another computer's file
// service (platform/garvish) at an address where no simulated server is;
// its call log records every call.
//
// Handles are ints; every operation runs on the library's own thread and is
// polled. A close waits for the callbacks in flight; none follows it.

#include "platform/garvish/Garvish.h"

#include <cstdint>

// A time of a download by time (12 bytes): the local time of the server.
struct QUISTAL_TIME {
    int32_t year;
    uint8_t month, day, hour, minute, second;
    uint8_t unused[3];
};
static_assert(sizeof(QUISTAL_TIME) == 12);

// One file found; called on the library's thread until the search ends.
typedef void (*QUISTAL_SEARCH_RESULT)(_NETFILE_SEARCHITEM* item, void* user);
// Progress of a download by time (four 32-bit values).
typedef void (*QUISTAL_DOWNLOAD_PROGRESS)(int32_t handle, int32_t percent, int32_t reserved, int32_t user);

// Results of the polls.
enum : int {
    QUISTAL_SEARCH_RUNNING = 0,
    QUISTAL_SEARCH_ENDED = 1,
    QUISTAL_SEARCH_FAILED = -1,   // no connection, refused login or a failed search
    QUISTAL_DOWNLOAD_FINISHED = -1,
    QUISTAL_DOWNLOAD_BROKEN = -2, // the transfer stopped before the end
    QUISTAL_CONVERT_FINISHED = -1,
    QUISTAL_CONVERT_FAILED = -2,
};

// ordinal 1: reserved is 0; the result is not examined.
int QUISTAL_Initialize(int reserved);
int QUISTAL_Cleanup();
// The library is between QUISTAL_Initialize and QUISTAL_Cleanup.
bool QUISTAL_IsInitialized();

// ordinal 41: starts a search of the server; the search handle, negative
// when it did not start. result gets every file found with user.
int QUISTAL_StartNetSearch(const char* address, const char* user, const char* password, _NETFILE_REQUEST* request,
                           QUISTAL_SEARCH_RESULT result, void* userValue, uint16_t port);
// ordinal 30: QUISTAL_SEARCH_ENDED, QUISTAL_SEARCH_FAILED or running (0).
int QUISTAL_GetSearchState(int search);
// ordinal 31
int QUISTAL_CloseSearch(int search);

// ordinal 32: downloads the file remotePath of the server into localPath at
// most rate bytes a second (0: no limit); the download handle, below 1 when
// it did not start.
int QUISTAL_StartDownload(const char* address, const char* user, const char* password, const char* remotePath,
                          const char* localPath, uint16_t port, int rate, int reserved1, int reserved2,
                          const char* serverName);
// ordinal 34: a percentage above 0, 0 before any progress,
// QUISTAL_DOWNLOAD_FINISHED or QUISTAL_DOWNLOAD_BROKEN at the end.
int QUISTAL_GetDownloadProgress(int download);
// ordinal 33
int QUISTAL_CloseDownload(int download);
// ordinal 42: downloads the recording of the channel (zero-based) that
// covers start..end; polled like a file download.
int QUISTAL_StartTimeDownload(const char* address, const char* user, const char* password, int channel,
                              const QUISTAL_TIME* start, const QUISTAL_TIME* end, const char* localPath,
                              uint16_t port, int reserved, QUISTAL_DOWNLOAD_PROGRESS progress, void* userValue,
                              const char* serverName);

// ordinal 24: converts a downloaded recording into an ASF file; the
// conversion handle, above 0 when it started.
int QUISTAL_StartConvert(const char* source, const char* destination);
// ordinal 25: a percentage, QUISTAL_CONVERT_FINISHED or QUISTAL_CONVERT_FAILED.
int QUISTAL_GetConvertProgress(int conversion);
// ordinal 26
int QUISTAL_CloseConvert(int conversion);
