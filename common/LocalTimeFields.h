#pragma once

#include <QDateTime>
#include <cstdint>

// Writes a time (seconds since 1970) into the broken-down local-time fields
// of a record: year, month, day, hour, minute and second.
template <class Year, class Item>
void PutLocalTime(int64_t time, Year& year, Item& month, Item& day, Item& hour, Item& minute, Item& second) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime);
    year = Year(local.date().year());
    month = Item(local.date().month());
    day = Item(local.date().day());
    hour = Item(local.time().hour());
    minute = Item(local.time().minute());
    second = Item(local.time().second());
}
