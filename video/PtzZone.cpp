/*
 * Maps a point in a rectangle to a PTZ code and cursor by testing the outer zones of a 3 x 3 grid,
 * then repeating on the centre.
 */
#include "video/PtzZone.h"

#include "controls/MySliderButton.h"

#include <algorithm>
#include <cmath>

namespace {

// column and row index the arrays built in Find. The centre (1, 1) has no entry, so a point there
// goes on to the next, smaller grid.
struct Zone {
    int column; // 0 left, 1 middle, 2 right
    int row;    // 0 top, 1 middle, 2 bottom
    int cursor;
    int press;
    int release;
};

// In the order the zones are tested.
constexpr Zone kZones[] = {
    {0, 0, 297, 200, 201}, {0, 1, 292, 0, 14},  {0, 2, 294, 204, 205}, {1, 0, 298, 2, 16},
    {1, 2, 293, 3, 17},    {2, 0, 295, 202, 203}, {2, 1, 296, 1, 15},  {2, 2, 291, 206, 207},
};

} // namespace

CPtzZone::Hit CPtzZone::Find(int x, int y, int left, int top, int right, int bottom, Phase phase) {
    // In a 300 x 300 rectangle at 0, point (110, 150) lies in the centre; the next turn covers 100
    // to 200 with w = 33, and its left column, 100 to 133, takes the point: code 0 on press, 14 on
    // release.
    for (;;) {
        const int w = (right - left) / 3;
        const int h = (bottom - top) / 3;
        if (w <= 9 || h <= 9)
            return {};
        const int columns[3][2] = {{left, left + w}, {left + w, left + 2 * w}, {right - w, right}};
        const int rows[3][2] = {{top, top + h}, {top + h, top + 2 * h}, {top + 2 * h, top + 3 * h}};
        for (const Zone& zone : kZones) {
            const auto& column = columns[zone.column];
            const auto& row = rows[zone.row];
            if (x >= column[0] && x < column[1] && y >= row[0] && y < row[1])
                return {phase == Press ? zone.press : zone.release, zone.cursor};
        }
        left += w;
        top += h;
        right -= w;
        bottom -= h;
    }
}

int CPtzZone::Speed(int fill, int width, int lowest, int highest) {
    return CMySliderButton::PosOfFill(fill, width, lowest, highest);
}
