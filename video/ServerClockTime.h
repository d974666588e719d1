#pragma once

#include "platform/ravelink/Ravelink.h"

#include <QDateTime>

namespace ServerClockTime {
// The server clock record of a local time; year, month, day and weekday 0
// and hour, minute, second 255 when the time is not valid.
RAVEL_SERVER_TIME Of(const QDateTime& local);
} // namespace ServerClockTime
