/*
 * Feeds typed text to the number parser and to the two form classes, and compares the outcome with
 * the expected rows, points and routes. Both forms take the same path: FromRoute or FromCamera
 * turns model data into text, the test changes text or rows, and ApplyTo writes the result back to
 * the model. An error comes back as an optional FIELD_ERROR that names the control, and an empty
 * optional means there was none. The last test leaves the forms out and asks the routes themselves
 * whether a given day and time falls into their schedule.
 */
#include "emap_ptz/CruisePointForm.h"
#include "emap_ptz/CruiseRouteForm.h"
#include "controls/DialogField.h"
#include "model/PtzCruiseRoute.h"
#include "model/TermCamera.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The cruise route and cruise point dialogs without their windows: typed
// numbers are taken whole and within their ranges, lists become points.

namespace {

// Blanks around the number and leading zeros are accepted, so 007 gives 7. A plus sign, a blank
// inside, a trailing letter, a hex prefix and full-width digits give no value, and neither does
// 99999999999, which does not fit a 32-bit int.
TEST(DialogField, NumbersAreTakenWholeOrNotAtAll)
{
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12}, {" 7 ", 7}, {"-1", -1}, {"007", 7}, {"1200", 1200}, {"12a", std::nullopt},
        {"1 2", std::nullopt}, {"", std::nullopt}, {"+3", std::nullopt}, {"0x10", std::nullopt},
        {"99999999999", std::nullopt}, {"１２", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogField::ParseInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Add takes the three edits only when each is whole and in range; the list
// shows the numbers as numbers.
TEST(CruisePointForm, AddChecksEveryEditWhole)
{
    // The cases sit on both sides of the limits: presets -1 and 255 pass while -2 and 256 fail,
    // dwell 1 and 999 pass while 0 and 1200 fail, and a name may have 16 characters but not 17.
    // The edits are listed as preset, dwell, name, but a row holds preset, name, dwell.
    const struct {
        const char *preset, *dwell, *name;
        int errorControl; // 0: added
        CRUISE_POINT_ROW row;
    } cases[] = {
        {"3", "10", "门口", 0, {"3", "门口", "10"}},
        {"-1", "1", "", 0, {"-1", "", "1"}},
        {"255", "999", "0123456789abcdef", 0, {"255", "0123456789abcdef", "999"}},
        {" 08 ", "060", "x", 0, {"8", "x", "60"}},
        {"1000", "5", "", CruisePointForm::kPresetEdit, {}},
        {"256", "5", "", CruisePointForm::kPresetEdit, {}},
        {"-2", "5", "", CruisePointForm::kPresetEdit, {}},
        {"12a", "5", "", CruisePointForm::kPresetEdit, {}},
        {"", "5", "", CruisePointForm::kPresetEdit, {}},
        {"1", "1200", "", CruisePointForm::kDwellEdit, {}},
        {"1", "0", "", CruisePointForm::kDwellEdit, {}},
        {"1", "5s", "", CruisePointForm::kDwellEdit, {}},
        {"1", "5", "0123456789abcdefg", CruisePointForm::kNameEdit, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset + std::string("/") + c.dwell + "/" + c.name);
        CruisePointForm form;
        // A row that is already there shows that a refused Add changes nothing and that an
        // accepted one is appended after it.
        form.rows.push_back({"9", "old", "9"});
        form.strPreset = QString::fromUtf8(c.preset);
        form.strDwell = QString::fromUtf8(c.dwell);
        form.strName = QString::fromUtf8(c.name);
        const std::optional<FIELD_ERROR> error = form.Add();
        if (c.errorControl) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->nControl, c.errorControl);
            EXPECT_FALSE(error->strMessage.isEmpty());
            EXPECT_EQ(form.rows.size(), 1u);
        } else {
            EXPECT_FALSE(error);
            ASSERT_EQ(form.rows.size(), 2u);
            EXPECT_EQ(form.rows[1], c.row);
        }
    }
}

// Modify needs a selected row, delete clears the selection, a click copies
// the row into the edits; OK replaces the points by the rows.
TEST(CruisePointForm, RowCommandsAndTheRouteTheyLeave)
{
    PTZ_CRUISE_ROUTE route;
    route.points = {{1, 10, QStringLiteral("a")}, {2, 20, QStringLiteral("b")}, {-1, 999, QStringLiteral("c")}};
    CruisePointForm form = CruisePointForm::FromRoute(route);
    ASSERT_EQ(form.rows.size(), 3u);
    EXPECT_EQ(form.rows[2], (CRUISE_POINT_ROW{"-1", "c", "999"}));
    // A new form has nothing selected, and its edits start at 1 and 1 rather than with the first
    // point, whose dwell is 10.
    EXPECT_EQ(form.strPreset, "1");
    EXPECT_EQ(form.strDwell, "1");

    form.strPreset = "7";
    // Without a selection Modify reports no error, just as it does after the successful change
    // further down, so the rows must be checked as well to tell the two apart.
    EXPECT_FALSE(form.Modify());
    EXPECT_EQ(form.rows[0].strPreset, "1");

    form.Pick(1);
    EXPECT_EQ(form.strPreset, "2");
    EXPECT_EQ(form.strName, "b");
    EXPECT_EQ(form.strDwell, "20");
    form.strName = "B";
    form.strDwell = "300";
    EXPECT_FALSE(form.Modify());
    EXPECT_EQ(form.rows[1], (CRUISE_POINT_ROW{"2", "B", "300"}));

    form.Pick(0);
    form.Delete();
    EXPECT_EQ(form.nSelected, -1);
    // The first Delete has reset the selection to -1, so this second one finds no row and two rows
    // remain.
    form.Delete();
    EXPECT_EQ(form.rows.size(), 2u);

    form.strPreset = "not a number"; // typed but never added: OK ignores it
    form.ApplyTo(route);
    ASSERT_EQ(route.points.size(), 2u);
    // Row 0 was deleted, so the modified row moved up and becomes the first point.
    EXPECT_EQ(route.points[0].nPreset, 2);
    EXPECT_EQ(route.points[0].nDwellSecs, 300);
    EXPECT_EQ(route.points[0].strName, "B");
    EXPECT_EQ(route.points[1].nPreset, -1);

    form.Pick(0);
    form.Delete();
    // Each Delete clears the selection, so the row has to be picked again before the next one.
    form.Pick(0);
    form.Delete();
    form.ApplyTo(route);
    EXPECT_TRUE(route.points.empty());
}

class CruiseRoutes : public ::testing::Test {
protected:
    // Declared before the camera, so the folder exists when the camera is built and is removed
    // after it.
    TempProgramFolder m_folder;
    CTermCamera m_camera;
};

TEST_F(CruiseRoutes, FormShowsTimesAsTwoDigitsAndWritesThemBack)
{
    m_camera.m_routes[9].nStartHour = 7;
    m_camera.m_routes[9].nEndMinute = 30;
    m_camera.m_routes[9].nDayCode = 8;
    CruiseRouteForm form = CruiseRouteForm::FromCamera(m_camera);
    // Default names count from 1 while the array counts from 0, so index 9 is shown as number 10.
    EXPECT_EQ(form.routes[0].strName, QStringLiteral("巡航1"));
    EXPECT_EQ(form.routes[9].strName, QStringLiteral("巡航10"));
    EXPECT_EQ(form.routes[9].strStartHour, "07");
    EXPECT_EQ(form.routes[9].strEndMinute, "30");
    EXPECT_EQ(form.routes[9].nDayType, 8);

    form.routes[3].strName = QStringLiteral("北门巡航");
    form.routes[3].bShowRouteName = false;
    form.routes[3].nTitleLine = 2;
    form.routes[3].nDayType = 7;
    form.routes[3].strStartHour = "8";
    form.routes[3].strStartMinute = "05";
    form.routes[3].strEndHour = "23";
    form.routes[3].strEndMinute = "59";
    form.routes[8].strStartHour = "7";
    EXPECT_FALSE(form.ApplyTo(m_camera));
    const PTZ_CRUISE_ROUTE& route = m_camera.m_routes[3];
    EXPECT_EQ(route.strName, QStringLiteral("北门巡航"));
    // The flags become ints so that one comparison covers all eight values. The point name flag
    // was not touched and stays 1, and the typed 05 is stored as 5.
    EXPECT_EQ(std::vector<int>({route.bShowRouteName, route.bShowPointName, route.nTitleLine, route.nDayCode,
                                route.nStartHour, route.nStartMinute, route.nEndHour, route.nEndMinute}),
              std::vector<int>({0, 1, 2, 7, 8, 5, 23, 59}));
    EXPECT_EQ(CruiseRouteForm::FromCamera(m_camera).routes[8].strStartHour, "07");
}

// The first failing field is named by its control; the camera keeps
// every route as it was.
TEST_F(CruiseRoutes, BadNamesAndTimesKeepTheDialogOpenAndTheCameraUnchanged)
{
    using F = CRUISE_ROUTE_FIELDS;
    // Both names have 13 characters, one more than fits; the second shows that characters are
    // counted and not UTF-8 bytes. The member pointer selects the edit to spoil, and in both name
    // cases the control is 1087 plus the route's index.
    const struct {
        int route;
        QString F::*field;
        const char* text;
        int control;
    } cases[] = {
        {0, &F::strName, "0123456789abc", 1087},
        {9, &F::strName, "一二三四五六七八九十一二三", 1096},
        {0, &F::strStartHour, "24", 4019},
        {6, &F::strStartMinute, "60", 4032},
        {7, &F::strEndHour, "1a", 4056},
        {8, &F::strEndMinute, "", 4060},
        {9, &F::strStartHour, "-1", 4052},
        {2, &F::strEndMinute, "5 9", 4042},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CruiseRouteForm form = CruiseRouteForm::FromCamera(m_camera);
        form.routes[0].strEndHour = "12"; // a valid change that must not land either
        form.routes[size_t(c.route)].*c.field = QString::fromUtf8(c.text);
        const std::optional<FIELD_ERROR> error = form.ApplyTo(m_camera);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->nControl, c.control);
        // Route 0 got a valid end hour of 12, yet it must still be 0 even when the bad field
        // belongs to route 9. ApplyTo therefore has to check all the routes before it writes the
        // first one.
        EXPECT_EQ(m_camera.m_routes[0].nEndHour, 0);
        EXPECT_EQ(m_camera.m_routes[c.route].strName, QStringLiteral("巡航%1").arg(c.route + 1));
    }
}

// A route runs by schedule when its day type covers the weekday and the
// time lies in [start, end); the first route that matches is taken.
TEST(CruiseSchedule, DayTypesAndWindowsPickTheFirstMatchingRoute)
{
    // 2026-12-14 is a Monday.
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 12, 14 + day), QTime(hour, minute));
    };
    // A window with its end before its start is empty: for 23:00 to 1:00, 23:30 is not before the
    // end and 0:30 is not after the start. The window 12:30 to 12:31 holds exactly one minute.
    const struct {
        int dayType, sh, sm, eh, em;
        QDateTime when;
        bool runs;
    } cases[] = {
        {0, 8, 0, 9, 0, at(0, 8, 0), true},     // Monday, start inclusive
        {0, 8, 0, 9, 0, at(0, 9, 0), false},    // end exclusive
        {0, 8, 0, 9, 0, at(1, 8, 30), false},   // Tuesday
        {6, 0, 0, 23, 59, at(6, 12, 0), true},  // Sunday
        {5, 0, 0, 23, 59, at(6, 12, 0), false}, // Saturday route on Sunday
        {7, 0, 0, 23, 59, at(4, 12, 0), true},  // Monday-Friday on Friday
        {7, 0, 0, 23, 59, at(5, 12, 0), false}, // ... on Saturday
        {8, 0, 0, 23, 59, at(5, 12, 0), true},  // weekend
        {8, 0, 0, 23, 59, at(0, 12, 0), false},
        {9, 12, 30, 12, 31, at(3, 12, 30), true}, // every day
        {10, 0, 0, 23, 59, at(2, 12, 0), false},  // off
        {11, 0, 0, 23, 59, at(2, 12, 0), false},  // no such day type
        {9, 23, 0, 1, 0, at(2, 23, 30), false},   // cannot wrap over midnight
        {9, 23, 0, 1, 0, at(2, 0, 30), false},
    };
    for (const auto& c : cases) {
        PTZ_CRUISE_ROUTE route;
        route.nDayCode = c.dayType;
        route.nStartHour = c.sh;
        route.nStartMinute = c.sm;
        route.nEndHour = c.eh;
        route.nEndMinute = c.em;
        EXPECT_EQ(route.IsScheduledAt(c.when), c.runs)
            << c.dayType << " " << c.when.toString().toStdString();
    }

    PTZ_CRUISE_ROUTE routes[10];
    // Routes with their default values match no time, and -1 stands for no route found.
    EXPECT_EQ(PTZ_CRUISE_ROUTE::FindScheduled(routes, at(0, 8, 0)), -1);
    // Route 6 is set up before route 3 and both cover 8:00, so the result 3 shows that the array's
    // order decides.
    for (const int index : {6, 3}) {
        routes[index].nDayCode = 9;
        routes[index].nEndHour = 23;
    }
    EXPECT_EQ(PTZ_CRUISE_ROUTE::FindScheduled(routes, at(0, 8, 0)), 3);
}

} // namespace
