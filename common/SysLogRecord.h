#pragma once

#include <cstdint>

// One entry of a system-log file and of the log viewer's index file: 410
// bytes, no header, entries simply follow one another. Every text field is
// code-page text cut to its size less one and ends with a NUL; the bytes
// behind the NUL are zero.
#pragma pack(push, 1)
struct SYSLOG_RECORD {
    uint8_t type;      // see SysLogType
    uint8_t channel;   // counted from 0; 0 where the event has no channel
    char time[20];     // "%04d-%02d-%02d %02d-%02d-%02d"
    char user[32];     // operator logged in when the record was written
    char text[256];    // event text
    char name[100];    // object concerned (camera, server, decoder) or empty
};
#pragma pack(pop)
static_assert(sizeof(SYSLOG_RECORD) == 410);

// Record types as the writers of the system use them.
enum SysLogType : uint8_t {
    SYSLOG_CONNECTION = 0,   // link results of channels and decoders, mail server unreachable
    SYSLOG_ALARM = 1,        // device events, alarm-box inputs, recording-disk switch, TV-wall linkage
    SYSLOG_OPERATION = 2,    // login, exit, re-login, lock, alarm handled
    SYSLOG_SERVICE = 3,      // relay clients and file-service logins
    SYSLOG_ABNORMAL_EXIT = 4, // previous run ended abnormally; time is the caller's
    SYSLOG_DISK = 5,         // disk full, old recordings that cannot be deleted
};
