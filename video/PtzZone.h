#pragma once

#include <QPoint>

// The mouse-PTZ zones of a cell: a 3 x 3 grid over the cell whose eight
// outer zones move the camera towards their side or corner; the centre is
// divided again, down to rectangles less than 30 pixels wide or high.
class CPtzZone {
public:
    enum Phase { Press = 1, Release = 2 };

    struct Hit {
        int code = -1;   // PTZ command; -1 outside every zone
        int cursor = 0;  // cursor resource of the zone
    };

    // The zone of (x, y) in the rectangle [left, right) x [top, bottom).
    static Hit Find(int x, int y, int left, int top, int right, int bottom, Phase phase);
    // The speed of the PTZ panel's bar: the slider's position for the fill.
    static int Speed(int fill, int width, int lowest, int highest);
};
