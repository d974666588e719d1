#include "video/ServerClockTime.h"

RAVEL_SERVER_TIME ServerClockTime::Of(const QDateTime& local) {
    RAVEL_SERVER_TIME time;
    if (!local.isValid()) {
        time.hour = time.minute = time.second = 255;
        return time;
    }
    const QDate date = local.date();
    const QTime clock = local.time();
    time.year = date.year();
    time.month = static_cast<uint8_t>(date.month());
    time.day = static_cast<uint8_t>(date.day());
    time.weekday = static_cast<uint8_t>(date.dayOfWeek() % 7 + 1); // Qt: 7 = Sunday
    time.hour = static_cast<uint8_t>(clock.hour());
    time.minute = static_cast<uint8_t>(clock.minute());
    time.second = static_cast<uint8_t>(clock.second());
    return time;
}
