#pragma once

#include <QString>
#include <cstdint>

// One stop of a PTZ cruise route.
struct PTZ_CRUISE_POINT {
    int32_t nPreset = 0;
    int32_t nDwellSecs = 5;
    QString strName;
};
