#pragma once

#include "model/PtzCruisePoint.h"

#include <QString>
#include <cstdint>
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
};
