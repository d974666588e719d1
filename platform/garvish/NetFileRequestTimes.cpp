/*
 * Copies the calendar fields of two date-times into the start and end of a request, dropping
 * milliseconds.
 */
#include "platform/garvish/NetFileRequestTimes.h"

// The fields are taken as each QDateTime presents them, with no zone conversion and no check that
// from precedes to.
void SetRequestTimes(_NETFILE_REQUEST& request, const QDateTime& from, const QDateTime& to) {
    request.startYear = from.date().year();
    request.startMonth = uint8_t(from.date().month());
    request.startDay = uint8_t(from.date().day());
    request.startHour = uint8_t(from.time().hour());
    request.startMinute = uint8_t(from.time().minute());
    request.startSecond = uint8_t(from.time().second());
    request.endYear = to.date().year();
    request.endMonth = uint8_t(to.date().month());
    request.endDay = uint8_t(to.date().day());
    request.endHour = uint8_t(to.time().hour());
    request.endMinute = uint8_t(to.time().minute());
    request.endSecond = uint8_t(to.time().second());
}
