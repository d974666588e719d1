#pragma once

// Garvish, the network file service: other clients search this computer's
// recordings and download them by time over TCP. The library checks each
// client's login, then calls the program back to search, open and read; the
// callbacks run on the library's threads, one per client connection.
//
// Ordinals as the program knows them are noted at each function. Texts are
// 8-bit, NUL-terminated, in the code page. The protocol is
// platform/garvish/GarvishProtocol.h; CGarvishClient is its other end.

#include <cstddef>
#include <cstdint>

// A search or timed-download request (156 bytes).
struct _NETFILE_REQUEST {
    char server[40];         // empty: every server
    int32_t channel;         // zero-based; -1 every channel
    int32_t fileType;        // as RECORD_SEARCH_COND's type
    uint32_t reasonMask;
    int32_t reserved0;       // 0
    int32_t byTime;
    int32_t startYear;
    uint8_t startMonth, startDay, startHour, startMinute, startSecond;
    uint8_t unused1[3];
    int32_t endYear;
    uint8_t endMonth, endDay, endHour, endMinute, endSecond;
    uint8_t unused2[71];
    // The result function's address in the 32-bit layout; always 0 here:
    // results go to GARVISH_SearchResult with the search's handle.
    uint32_t resultFunction;
};
static_assert(sizeof(_NETFILE_REQUEST) == 156);
static_assert(offsetof(_NETFILE_REQUEST, byTime) == 56);
static_assert(offsetof(_NETFILE_REQUEST, endYear) == 72);
static_assert(offsetof(_NETFILE_REQUEST, resultFunction) == 152);

// One file of a search result (332 bytes).
struct _NETFILE_SEARCHITEM {
    char server[40];
    int32_t channel;
    int32_t unused0;
    char path[256];          // full path on the serving computer
    uint32_t size;           // low 32 bits
    int32_t startYear;
    uint8_t startMonth, startDay, startHour, startMinute, startSecond;
    uint8_t unused1[3];
    int32_t endYear;
    uint8_t endMonth, endDay, endHour, endMinute, endSecond;
    uint8_t unused2[3];
};
static_assert(sizeof(_NETFILE_SEARCHITEM) == 332);
static_assert(offsetof(_NETFILE_SEARCHITEM, size) == 304);
static_assert(offsetof(_NETFILE_SEARCHITEM, endMonth) == 324);

// 0 accepts the client (its address as text), anything else refuses it.
typedef int (*GARVISH_LOGIN_CHECK)(const char* client, const char* user, const char* password);
// Answers a search: GARVISH_SearchResult once per file, with handle, before
// returning.
typedef int (*GARVISH_FILE_SEARCH)(_NETFILE_REQUEST* request, int handle);
// 0 when the download id is open.
typedef int (*GARVISH_OPEN_BY_TIME)(_NETFILE_REQUEST* request, int downloadId);
// Type 0 closes; 1 stream header, 3 raw bytes, 4 one frame into buffer
// (size bytes); any other type seeks to the time given as size.
typedef int (*GARVISH_READ_DATA)(int downloadId, int type, uint8_t* buffer, int size);

// Called once at program start (no arguments).
int GARVISH_Initialize();
// ordinal 2: stops the service.
int GARVISH_Cleanup();
// ordinal 3
int GARVISH_SetLoginCheck(GARVISH_LOGIN_CHECK check);
// ordinal 4
int GARVISH_SetFileSearch(GARVISH_FILE_SEARCH search);
// ordinal 5: listens on the port; nonzero when it runs. reserved is 0.
int GARVISH_StartService(int reserved, uint16_t port);
// ordinal 6: closes every connection (downloads still open are closed with
// type 0) and waits for the callbacks in flight; no callback follows.
int GARVISH_StopService();
// ordinal 8
int GARVISH_SetOpenByTime(GARVISH_OPEN_BY_TIME open);
// ordinal 9
int GARVISH_SetReadData(GARVISH_READ_DATA read);
// The result function of a search: sends one item to the searching client.
void GARVISH_SearchResult(const _NETFILE_SEARCHITEM* item, int handle);
// The port the running service listens on (useful after a start on port
// 0); 0 when it does not run.
uint16_t GARVISH_ServicePort();
