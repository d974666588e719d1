#pragma once

#include "app/startup/WatchdogRecord.h"

#include <QString>

// Hands a crashing program over to the watchdog: on a fatal signal or an
// uncaught exception the restart record goes over the watchdog's local
// socket, once per process however many threads crash, and the process then
// ends by the signal. Without a listening watchdog nothing is sent.
class CCrashReporter {
public:
    // Keeps the record and the socket path and installs the handlers of
    // SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT and std::terminate.
    static void Install(const QString& watchdogSocket, const WATCHDOG_RESTART_INFO& record);

    // Sends the record unless it was sent before; async-signal-safe. A
    // second caller waits (bounded) while a first one sends. True when this
    // call sent it.
    static bool Report();
};
