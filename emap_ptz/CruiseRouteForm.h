#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <array>
#include <optional>

class CTermCamera;

// What the cruise route dialog shows of a camera's ten routes: names,
// caption options and the daily schedule, with the times as typed.
struct CRUISE_ROUTE_FIELDS {
    QString strName;
    bool bShowRouteName = true;
    bool bShowPointName = true;
    int nTitleLine = 0; // 0-3
    int nDayType = 10;  // 0-10
    QString strStartHour;
    QString strStartMinute;
    QString strEndHour;
    QString strEndMinute;
};

struct CruiseRouteForm {
    static constexpr int kRoutes = 10;
    static constexpr int kMaxName = 12;
    static constexpr int kTitleLines = 4;
    static constexpr int kDayTypes = 11;

    // Control numbers of route i (0-9).
    static int NameEdit(int route) { return 1087 + route; }
    static int ShowRouteCheck(int route) { return 1042 + 2 * route; }
    static int ShowPointCheck(int route) { return 1043 + 2 * route; }
    static int TitleLineCombo(int route) { return 1288 + route; }
    static int SettingsButton(int route) { return 1278 + route; }
    static int DayTypeCombo(int route) { return route < 7 ? 4012 + route : 4047 + route - 7; }
    static int StartHourEdit(int route) { return route < 7 ? 4019 + route : 4050 + route - 7; }
    static int StartMinuteEdit(int route) { return route < 7 ? 4026 + route : 4053 + route - 7; }
    static int EndHourEdit(int route) { return route < 7 ? 4033 + route : 4056 + route - 7; }
    static int EndMinuteEdit(int route) { return route < 7 ? 4040 + route : 4059 + route - 7; }

    // The camera's routes, the times as two digits ("07").
    static CruiseRouteForm FromCamera(const CTermCamera& camera);
    // The first field that fails: a name longer than 12 characters, a time
    // that is not a whole number, an hour outside 0-23 or a minute outside
    // 0-59.
    std::optional<FIELD_ERROR> Check() const;
    // Checks, then writes every route's name, options and schedule into the
    // camera; the points stay. The camera is unchanged on an error.
    std::optional<FIELD_ERROR> ApplyTo(CTermCamera& camera) const;

    std::array<CRUISE_ROUTE_FIELDS, kRoutes> routes;
};
