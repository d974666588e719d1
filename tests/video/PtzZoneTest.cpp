#include "video/PtzZone.h"

#include <gtest/gtest.h>

// In a 300 x 240 cell (thirds of 100 x 80) every outer zone gives its press
// and release codes and its cursor; the centre is divided again.
TEST(PtzZoneTest, ZonesOfACell) {
    struct Case {
        int x, y, press, release, cursor;
    } cases[] = {
        {10, 10, 200, 201, 297},   {0, 100, 0, 14, 292},     {99, 239, 204, 205, 294},
        {150, 0, 2, 16, 298},      {150, 200, 3, 17, 293},   {299, 79, 202, 203, 295},
        {200, 120, 1, 15, 296},    {250, 160, 206, 207, 291},
        {100, 80, 200, 201, 297},  // the inner rectangle (100, 80, 200, 160) has zones of its own
        {199, 157, 206, 207, 291},
        {199, 159, -1, -1, 0},     // below its thirds (80 + 3 x 26): what the division leaves over
        {150, 120, -1, -1, 0},     // its centre (133, 106, 167, 134) is 9 pixels high: no zones
    };
    for (const Case& c : cases) {
        const CPtzZone::Hit press = CPtzZone::Find(c.x, c.y, 0, 0, 300, 240, CPtzZone::Press);
        const CPtzZone::Hit release = CPtzZone::Find(c.x, c.y, 0, 0, 300, 240, CPtzZone::Release);
        EXPECT_EQ(press.code, c.press) << c.x << "," << c.y;
        EXPECT_EQ(release.code, c.release) << c.x << "," << c.y;
        EXPECT_EQ(press.cursor, c.cursor) << c.x << "," << c.y;
    }
}

TEST(PtzZoneTest, SmallRectanglesHaveNoZones) {
    EXPECT_EQ(CPtzZone::Find(1, 1, 0, 0, 29, 200, CPtzZone::Press).code, -1);
    EXPECT_EQ(CPtzZone::Find(1, 1, 0, 0, 200, 29, CPtzZone::Press).code, -1);
    EXPECT_EQ(CPtzZone::Find(1, 1, 0, 0, 30, 30, CPtzZone::Press).code, 200);
}

TEST(PtzZoneTest, SpeedFollowsTheBarWithinItsRange) {
    struct Case {
        int fill, width, lowest, highest, speed;
    } cases[] = {{50, 100, 1, 10, 6}, {100, 100, 1, 10, 10}, {0, 100, 1, 10, 1}, {120, 100, 1, 10, 10},
                 {44, 100, 1, 10, 5}, {38, 100, 1, 10, 4},   {10, 0, 1, 10, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CPtzZone::Speed(c.fill, c.width, c.lowest, c.highest), c.speed) << c.fill << "/" << c.width;
}
