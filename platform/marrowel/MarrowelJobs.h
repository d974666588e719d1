#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <mutex>

class CAutoResetEvent;
class CSimDecoder;
class CSimTimerThread;

// The upload jobs of the decoder library: each runs on the library's thread
// against the decoder at its address, keeps its result and sets the
// caller's event at its end.
//
// A loop file holds one loop step per line (empty lines and lines starting
// with ';' are skipped): decoder channel, display text, server address,
// server port, user, password, camera channel, dwell seconds, separated by
// ','. Mode 0 replaces the loops of the channels in the file, mode 1 appends.
class CMarrowelJobs {
public:
    enum class Kind { Firmware, Logo, LoopFile };
    struct Target {
        QString address;
        int port = 0;
        QString user;
        QString password;
    };
    enum : int { kSuccess = 0, kRunning = -1, kUnreachable = 1, kBadFile = 2 };

    // The job number; -1 without an event.
    int Start(Kind kind, const Target& target, const QString& file, int mode, CAutoResetEvent* event,
              CSimTimerThread& thread);
    int Result(int job) const;
    uint16_t ErrorLine(int job) const;

private:
    struct Outcome {
        int result = kRunning;
        uint16_t errorLine = 0;
    };
    static Outcome Run(Kind kind, const Target& target, const QString& file, int mode);
    static Outcome LoadLoopFile(CSimDecoder& decoder, const QString& file, int mode);

    mutable std::mutex m_mutex;
    int m_next = 1;
    std::map<int, Outcome> m_jobs;
};
