/*
 * Reads the standard steady clock and Qt's local time, and can name the time zone file in TZ.
 */
#include "common/SystemClock.h"

#include <QtGlobal>

#include <chrono>

int64_t CSystemClock::MonotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDateTime CSystemClock::LocalNow() const {
    return QDateTime::currentDateTime();
}

void CSystemClock::PinTimeZone() {
    // A TZ that is set but empty counts as missing.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}
