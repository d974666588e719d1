/*
 * Copies the schedule and caption options of a camera's routes into text fields and back. One
 * table, kTimeFields, pairs each time field with its route member, limit and control, so reading,
 * checking and writing run over the same entries. ApplyTo writes only after Check has passed.
 */
#include "emap_ptz/CruiseRouteForm.h"

#include "model/TermCamera.h"

namespace {
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;

// Pads with a leading zero to two digits: 7 becomes "07", while 12 stays "12".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Ties a text field to its number in the route; control maps a route index to the edit an error is
// reported on. For route 8 the start hour gives 4050 + 8 - 7 = 4051.
struct TimeField {
    QString CRUISE_ROUTE_FIELDS::*text;
    int32_t PTZ_CRUISE_ROUTE::*value;
    int max;
    int (*control)(int);
};

// The order here is the order in which a route's times are checked, so it decides which error is
// reported first.
const TimeField kTimeFields[] = {
    {&CRUISE_ROUTE_FIELDS::strStartHour, &PTZ_CRUISE_ROUTE::nStartHour, kLastHour, &CruiseRouteForm::StartHourEdit},
    {&CRUISE_ROUTE_FIELDS::strStartMinute, &PTZ_CRUISE_ROUTE::nStartMinute, kLastMinute,
     &CruiseRouteForm::StartMinuteEdit},
    {&CRUISE_ROUTE_FIELDS::strEndHour, &PTZ_CRUISE_ROUTE::nEndHour, kLastHour, &CruiseRouteForm::EndHourEdit},
    {&CRUISE_ROUTE_FIELDS::strEndMinute, &PTZ_CRUISE_ROUTE::nEndMinute, kLastMinute, &CruiseRouteForm::EndMinuteEdit},
};
} // namespace

CruiseRouteForm CruiseRouteForm::FromCamera(const CTermCamera& camera)
{
    CruiseRouteForm form;
    for (int i = 0; i < kRoutes; ++i) {
        const PTZ_CRUISE_ROUTE& route = camera.m_routes[i];
        CRUISE_ROUTE_FIELDS& fields = form.routes[i];
        fields.strName = route.strName;
        fields.bShowRouteName = route.bShowRouteName != 0;
        fields.bShowPointName = route.bShowPointName != 0;
        fields.nTitleLine = route.nTitleLine;
        fields.nDayType = route.nDayCode;
        for (const TimeField& time : kTimeFields)
            fields.*time.text = TwoDigits(route.*time.value);
    }
    return form;
}

// Names of all routes come before any time: a name too long in route 9 is reported ahead of a bad
// hour in route 0.
std::optional<FIELD_ERROR> CruiseRouteForm::Check() const
{
    for (int i = 0; i < kRoutes; ++i) {
        if (auto error = DialogField::CheckLength(routes[i].strName, kMaxName, NameEdit(i)))
            return error;
    }
    for (int i = 0; i < kRoutes; ++i) {
        for (const TimeField& time : kTimeFields) {
            if (auto error = DialogField::CheckInt(routes[i].*time.text, 0, time.max, time.control(i)))
                return error;
        }
    }
    return std::nullopt;
}

std::optional<FIELD_ERROR> CruiseRouteForm::ApplyTo(CTermCamera& camera) const
{
    // Everything is checked before the first write, so a bad last route cannot leave the earlier
    // ones changed, and the dereference of ParseInt below relies on it.
    if (auto error = Check())
        return error;
    for (int i = 0; i < kRoutes; ++i) {
        const CRUISE_ROUTE_FIELDS& fields = routes[i];
        PTZ_CRUISE_ROUTE& route = camera.m_routes[i];
        route.strName = fields.strName;
        route.bShowRouteName = fields.bShowRouteName;
        route.bShowPointName = fields.bShowPointName;
        route.nTitleLine = fields.nTitleLine;
        route.nDayCode = fields.nDayType;
        for (const TimeField& time : kTimeFields)
            route.*time.value = *DialogField::ParseInt(fields.*time.text);
    }
    return std::nullopt;
}
