#pragma once

#include <QString>
#include <cstdint>

// One camera of a camera's video-matrix patrol list.
struct MATRIX_PATROL_ITEM {
    int32_t nCamera = 0; // matrix camera number
    QString strName;
    int32_t nIntervalSecs = 0;
};
