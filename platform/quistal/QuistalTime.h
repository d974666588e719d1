#pragma once

#include "common/LocalTimeFields.h"
#include "platform/quistal/Quistal.h"

// The local time of a download by time.
inline QUISTAL_TIME QuistalTimeOf(const QDateTime& time) {
    QUISTAL_TIME out{};
    PutLocalTime(time.toSecsSinceEpoch(), out.year, out.month, out.day, out.hour, out.minute, out.second);
    return out;
}
