/*
 * Stores and loads a cruise route with its points, and picks the route that is due at a given
 * moment. The schedule test itself is left to ScheduleMatch.
 */
#include "model/PtzCruiseRoute.h"

#include "model/ScheduleMatch.h"
#include "model/TreeArchiveFormat.h"

namespace {
// preset, dwell and at least the length byte of the name
constexpr qint64 kMinPointBytes = 9;
}

void PTZ_CRUISE_ROUTE::Serialize(CArchive& ar)
{
    Transfer(ar, strName);
    Transfer(ar, bShowRouteName, bShowPointName, nTitleLine, nDayCode, nStartHour, nStartMinute, nEndHour, nEndMinute);
    const int32_t count = TransferCount(ar, points.size(), kMinPointBytes);
    // The list gets its stored length before the loop, so the same loop fills the points on
    // loading and writes them on storing.
    if (ar.IsLoading())
        points.assign(count, PTZ_CRUISE_POINT{});
    for (PTZ_CRUISE_POINT& point : points) {
        Transfer(ar, point.nPreset, point.nDwellSecs);
        Transfer(ar, point.strName);
    }
}

bool PTZ_CRUISE_ROUTE::IsScheduledAt(const QDateTime& when) const
{
    return ScheduleMatch::Matches(nDayCode, nStartHour, nStartMinute, nEndHour, nEndMinute, when);
}

int PTZ_CRUISE_ROUTE::FindScheduled(std::span<const PTZ_CRUISE_ROUTE> routes, const QDateTime& when)
{
    // Where windows overlap, the lower index wins.
    for (size_t route = 0; route < routes.size(); ++route) {
        if (routes[route].IsScheduledAt(when))
            return int(route);
    }
    return -1;
}
