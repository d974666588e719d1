#pragma once

#include "model/PtzCruisePoint.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class CArchive;

// A PTZ cruise route of a camera with its points and its daily schedule
// (day codes as in SCHEDULE_ENTRY; 10 = off).
struct PTZ_CRUISE_ROUTE {
    QString strName;
    int32_t bShowRouteName = 1;
    int32_t bShowPointName = 1;
    int32_t nTitleLine = 0;
    std::vector<PTZ_CRUISE_POINT> points;
    int32_t nDayCode = 10;
    int32_t nStartHour = 0;
    int32_t nStartMinute = 0;
    int32_t nEndHour = 0;
    int32_t nEndMinute = 0;

    void Serialize(CArchive& ar);

    // The daily window covers the moment (ScheduleMatch rules).
    bool IsScheduledAt(const QDateTime& when) const;
    // The first route whose window covers the moment; -1 when none.
    static int FindScheduled(std::span<const PTZ_CRUISE_ROUTE> routes, const QDateTime& when);
};
