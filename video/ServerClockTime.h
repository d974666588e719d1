#pragma once

#include "platform/ravelink/Ravelink.h"

#include <QDateTime>

class CTermServer;

namespace ServerClockTime {
// The server clock record of a local time; year, month, day and weekday 0
// and hour, minute, second 255 when the time is not valid.
RAVEL_SERVER_TIME Of(const QDateTime& local);
// Sets the server's clock to the record of local (ordinal 60). A server
// registered by domain name is first resolved through its domain server
// (ordinal 73), whose answer replaces the address and port for the call.
// False when the server did not take the time.
bool SetOn(const CTermServer& server, const QDateTime& local);
} // namespace ServerClockTime
