// Route pieces without a file: what lies under a pixel, the navigation texts, and the route
// editor's cells and edits.
#include "geo/distance.h"
#include "geo/geodesic.h"
#include "route/nav_text.h"
#include "route/route_cells.h"
#include "route/route_hit.h"
#include "route/route_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(RouteHit, WaypointsWithinTwoPixelsThenLegsInOrder)
{
    // An L: (100,100) -> (200,100) -> (200,180).
    const std::vector<ViewPoint> route = {{100, 100}, {200, 100}, {200, 180}};
    struct Case {
        int x, y;
        RouteHit::Kind kind;
        int index;
    } cases[] = {
        {100, 100, RouteHit::OnWaypoint, 0}, {102, 98, RouteHit::OnWaypoint, 0},
        {103, 100, RouteHit::OnLeg, 1},      // three pixels off the waypoint: on the leg
        {98, 103, RouteHit::Nothing, -1},     // beside the first waypoint, off every leg
        {150, 100, RouteHit::OnLeg, 1},      {150, 102, RouteHit::OnLeg, 1},
        {150, 106, RouteHit::Nothing, -1},    {201, 101, RouteHit::OnWaypoint, 1},
        {200, 140, RouteHit::OnLeg, 2},      {200, 182, RouteHit::OnWaypoint, 2},
        {200, 190, RouteHit::Nothing, -1},    // past the end of the last leg
        {60, 100, RouteHit::Nothing, -1},     // on the line, before its first waypoint
    };
    for (const Case &c : cases) {
        const RouteHit h = route_hit_points(route, c.x, c.y);
        EXPECT_EQ(h.kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(h.index, c.index) << c.x << "," << c.y;
    }
    EXPECT_EQ(route_hit_points({{100, 100}}, 100, 100).kind, RouteHit::Nothing);
    EXPECT_EQ(route_hit_points({}, 0, 0).kind, RouteHit::Nothing);
}

TEST(RouteHit, PointOnLineAnswersWhichPartOfTheLine)
{
    // The line through (3,2) and (17,7).
    EXPECT_EQ(point_on_line(3, 2, 17, 7, 10, 4), 2);
    EXPECT_EQ(point_on_line(3, 2, 17, 7, 3, 2), 2);
    EXPECT_EQ(point_on_line(3, 2, 17, 7, 17, 7), 2);
    EXPECT_EQ(point_on_line(3, 2, 17, 7, 10, 9), 0);
    EXPECT_EQ(point_on_line(3, 2, 17, 7, -4, -1), 1);
    EXPECT_EQ(point_on_line(3, 2, 17, 7, 24, 10), 3);
    // A degenerate line holds no point.
    EXPECT_EQ(point_on_line(5, 5, 5, 5, 5, 5), 0);
}

TEST(NavText, DistanceCourseLabelAndAlert)
{
    struct Case {
        double v;
        const char *text;
    } cases[] = {{7.456, "7.46"}, {0.149, "0.15"}, {9.994, "9.99"}, {45.67, "45.7"},
                 {99.5, "99.5"},  {123.4, " 123"}, {9999.4, "9999"}, {12345, " 12K"},
                 {10000.2, " 10K"}};
    for (const Case &c : cases) EXPECT_STREQ(NavDistanceText(c.v).c_str(), c.text) << c.v;
    EXPECT_STREQ(NavCourseText(5.4).c_str(), " 005\xB0");
    EXPECT_STREQ(NavCourseText(359.4).c_str(), " 359\xB0");
    EXPECT_STREQ(NavWaypointLabel("", 2).c_str(), " 3");
    EXPECT_STREQ(NavWaypointLabel("Buoy", 2).c_str(), "Buoy");
    EXPECT_STREQ(NavAlertText(1).c_str(), "Aproaching waypoint #1\n");
}

class RouteCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        route = route_new(OBJ_SAVED);
        // 0.5 km apart due north, then 1234.6 km on a 6371 km sphere, which the WGS 84
        // geodesic (PROJ's geod) makes 1227.862 km, then a bearing of about 5.4 degrees.
        *route_append_waypoint() = {0.0, 0.0, 0.0, "start", "", ""};
        *route_append_waypoint() = {0.5 / 111.19492664455873, 0.0, 0.0, "", "", "Anchor"};
        *route_append_waypoint() = {0.5 / 111.19492664455873 + 1234.6 / 111.19492664455873, 0.0, 0, "", "", ""};
    }
    void TearDown() override
    {
        object_delete(route);
        route_state = RouteState{};
    }
    std::string cell(int row, int col, const RouteCellContext &ctx = {})
    {
        const char *t = route_cell_text(*route, row, col, ctx, scratch);
        return t ? t : "(none)";
    }
    MapObject *route = nullptr;
    RouteCellBuffer scratch{};
};

TEST_F(RouteCells, ComputedColumnsFollowTheLegFromThePreviousWaypoint)
{
    RouteCellContext metric;
    metric.units = 2;
    EXPECT_EQ(cell(0, kColNumber), "1");
    EXPECT_EQ(cell(2, kColNumber), "3");
    EXPECT_EQ(cell(0, kColName), "start");
    EXPECT_EQ(cell(3, kColName), "(none)");   // a filler row
    // Without a usable fix the first row has no leg.
    EXPECT_EQ(cell(0, kColDistance, metric), "");
    EXPECT_EQ(cell(0, kColBearing, metric), "");
    EXPECT_EQ(cell(1, kColDistance, metric), "0.5Km");
    EXPECT_EQ(cell(2, kColDistance, metric), "1228Km");
    EXPECT_EQ(cell(1, kColBearing, metric), "000\xB0");
    RouteCellContext nautical = metric;
    nautical.units = 3;
    EXPECT_EQ(cell(2, kColDistance, nautical), "663.0nm");   // 1227.862 / 1.852
    // With a fix, the first row's leg starts at the GPS position.
    RouteCellContext fixed = metric;
    fixed.fix_usable = true;
    fixed.fix_lat = -0.01;
    fixed.fix_lon = -0.001;
    EXPECT_EQ(cell(0, kColDistance, fixed), "1.1Km");
    EXPECT_EQ(cell(0, kColBearing, fixed), "006\xB0");
    EXPECT_EQ(cell(0, kColEasting), "166021");
    EXPECT_EQ(cell(0, kColNorthing), "0");
    EXPECT_EQ(cell(0, kColZone), "31 N");
    // On NAD27 CONUS the grid columns are that datum's: 0 N 0 E (WGS 84) lies just south
    // and west of its origin there, 833822.044 9999823.826 in zone 30 south by cs2cs
    // (+towgs84=-8,160,176 on Clarke 1866).
    RouteCellContext nad27;
    nad27.grid = DatumGridOfDatum(61);
    EXPECT_EQ(cell(0, kColEasting, nad27), "833822");
    EXPECT_EQ(cell(0, kColNorthing, nad27), "9999824");
    EXPECT_EQ(cell(0, kColZone, nad27), "30 M");
    EXPECT_EQ(cell(0, kColAlarm), "150m");
    EXPECT_EQ(cell(0, kColAction), "Default");
    EXPECT_EQ(cell(1, kColAction), "Anchor");
    RouteCellContext dd;
    dd.coord_format = kCoordDeg;
    EXPECT_EQ(cell(0, kColLatitude, dd), FormatLatitude(kCoordDeg, 0.0).c_str());
}

TEST_F(RouteCells, EditsGoStraightIntoTheWaypoint)
{
    const char *why = nullptr;
    // The alarm radius is kept as typed, in metres; what is no distance is refused and the
    // radius stays. A waypoint without one shows the Preferences' distance, and that text
    // given back leaves it following the Preferences.
    RouteCellContext prefs;
    prefs.default_alarm_m = 200.0;
    EXPECT_EQ(cell(0, kColAlarm, prefs), "200m");
    EXPECT_EQ(route_cell_commit(*route, 0, kColAlarm, "200m", kCoordDeg, &why, 200.0), RouteEdit::Unchanged);
    EXPECT_DOUBLE_EQ(route->waypoints[0].alarm_radius, 0.0);
    const struct {
        const char *typed;
        RouteEdit result;
        double metres;   // stored afterwards
        const char *shown;
    } alarms[] = {
        {"0.1nm", RouteEdit::Changed, 185.2, "185.2m"},
        {"185.2m", RouteEdit::Unchanged, 185.2, "185.2m"},
        {"whatever", RouteEdit::Refused, 185.2, "185.2m"},
        {"-5m", RouteEdit::Refused, 185.2, "185.2m"},
        {"0", RouteEdit::Refused, 185.2, "185.2m"},
        {"1 km", RouteEdit::Changed, 1000.0, "1000m"},
        {"300", RouteEdit::Changed, 300.0, "300m"},
    };
    for (const auto &a : alarms) {
        SCOPED_TRACE(a.typed);
        EXPECT_EQ(route_cell_commit(*route, 0, kColAlarm, a.typed, kCoordDeg, &why), a.result);
        EXPECT_EQ(why != nullptr, a.result == RouteEdit::Refused);
        EXPECT_NEAR(route->waypoints[0].alarm_radius, a.metres, 1e-9);
        EXPECT_EQ(cell(0, kColAlarm, prefs), a.shown);
    }
    EXPECT_TRUE(route->flags & OBJ_MODIFIED);

    // The latitude the cell shows changes nothing and leaves the route unmodified.
    route->flags = OBJ_SAVED;
    const std::string shown = cell(1, kColLatitude);
    route->waypoints[1].latitude = ParseCoordinate(kCoordDeg, shown.c_str()).value();
    EXPECT_EQ(route_cell_commit(*route, 1, kColLatitude, shown.c_str(), kCoordDeg, &why), RouteEdit::Unchanged);
    EXPECT_EQ(route->flags, OBJ_SAVED);
    EXPECT_EQ(route_cell_commit(*route, 1, kColLongitude, "12.5", kCoordDeg, &why), RouteEdit::Changed);
    EXPECT_DOUBLE_EQ(route->waypoints[1].longitude, 12.5);
    // Text that does not read as a position is refused with a reason; nothing changes.
    for (const char *bad : {"abc", "", "200", "12.5 N"}) {
        why = nullptr;
        EXPECT_EQ(route_cell_commit(*route, 1, kColLongitude, bad, kCoordDeg, &why), RouteEdit::Refused) << bad;
        EXPECT_NE(why, nullptr);
        EXPECT_DOUBLE_EQ(route->waypoints[1].longitude, 12.5) << bad;
    }
    // A Tab through a cell gives back its rounded text: the waypoint does not move and the
    // route stays unmodified.
    route->flags = OBJ_SAVED;
    route->waypoints[1].latitude = 48.123456789;
    for (CoordFormat f : {kCoordDms, kCoordDm, kCoordDeg}) {
        const std::string text = FormatLatitude(f, 48.123456789).c_str();
        EXPECT_EQ(route_cell_commit(*route, 1, kColLatitude, text.c_str(), f, &why), RouteEdit::Unchanged) << text;
        EXPECT_DOUBLE_EQ(route->waypoints[1].latitude, 48.123456789);
    }
    EXPECT_EQ(route->flags, OBJ_SAVED);

    // "Default" typed into an action is stored as that text.
    EXPECT_EQ(route_cell_commit(*route, 0, kColAction, "Default", kCoordDeg, &why), RouteEdit::Changed);
    EXPECT_EQ(route->waypoints[0].action, "Default");
    // A comma is refused with a reason, and nothing changes.
    route->flags = OBJ_SAVED;
    EXPECT_EQ(route_cell_commit(*route, 0, kColName, "A, B", kCoordDeg, &why), RouteEdit::Refused);
    EXPECT_NE(why, nullptr);
    EXPECT_EQ(route->waypoints[0].name, "start");
    EXPECT_EQ(route->flags, OBJ_SAVED);
    // Rows past the waypoints and computed columns take nothing.
    EXPECT_EQ(route_cell_commit(*route, 3, kColName, "x", kCoordDeg, &why), RouteEdit::Unchanged);
    EXPECT_EQ(route_cell_commit(*route, 0, kColEasting, "1", kCoordDeg, &why), RouteEdit::Unchanged);
}

TEST_F(RouteCells, OnlyWaypointRowsAndTheSixTypedColumnsAreEditable)
{
    for (int col = 0; col < kRouteColumns; ++col) {
        const bool typed = col == 1 || col == 2 || col == 3 || col == 9 || col == 10 || col == 11;
        EXPECT_EQ(route_cell_editable(*route, 2, col), typed) << col;
        EXPECT_FALSE(route_cell_editable(*route, 3, col)) << col;
    }
    struct Case {
        int row, col, to_row, to_col;
    } cases[] = {{0, 3, 0, 3}, {0, 4, 0, 9}, {1, 8, 1, 9}, {2, 9, 2, 9}, {3, 1, 0, 1}, {7, 5, 0, 9}};
    for (const Case &c : cases) {
        int row = c.row, col = c.col;
        route_cell_traverse(*route, &row, &col);
        EXPECT_EQ(row, c.to_row) << c.row << "," << c.col;
        EXPECT_EQ(col, c.to_col) << c.row << "," << c.col;
    }
}

}  // namespace

// The editor's row commands: insert halfway along the leg (on the first row, on the first
// waypoint; past the last, after it), delete, reverse; each marks the route modified, and
// what cannot be done changes nothing.
TEST(RouteRows, InsertDeleteAndReverse)
{
    MapObject route;
    route.kind = OBJ_ROUTE;
    auto names = [&] {
        std::string s;
        for (const Waypoint &w : route.waypoints) s += (w.name.empty() ? "_" : w.name) + " ";
        return s;
    };
    EXPECT_FALSE(route_reverse(route));
    EXPECT_FALSE(route_delete_waypoint(route, 0));
    EXPECT_FALSE(route_insert_waypoint(route, 1));
    EXPECT_EQ(route.flags & OBJ_MODIFIED, 0);
    ASSERT_TRUE(route_insert_waypoint(route, 0));   // into an empty route
    route.waypoints[0] = Waypoint{40.0, -70.0, 0.0, "A", "", ""};
    ASSERT_TRUE(route_insert_waypoint(route, 1));   // past the last: on it
    route.waypoints[1].name = "C";
    route.waypoints[1].latitude = 41.0;
    EXPECT_TRUE(route.flags & OBJ_MODIFIED);
    ASSERT_TRUE(route_insert_waypoint(route, 1));   // between A and C: halfway along the leg
    EXPECT_EQ(names(), "A _ C ");
    const Waypoint &b = route.waypoints[1];
    EXPECT_NEAR(GeodesicInverse(40.0, -70.0, b.latitude, b.longitude).metres,
                GeodesicInverse(b.latitude, b.longitude, 41.0, -70.0).metres, 0.01);
    EXPECT_NEAR(b.longitude, -70.0, 1e-9);
    EXPECT_EQ(b.alarm_radius, 0.0);
    route.waypoints[1].name = "B";
    ASSERT_TRUE(route_insert_waypoint(route, 0));   // before the first: where it lies
    EXPECT_EQ(route.waypoints[0].latitude, 40.0);
    EXPECT_EQ(names(), "_ A B C ");
    ASSERT_TRUE(route_delete_waypoint(route, 0));
    ASSERT_TRUE(route_reverse(route));
    EXPECT_EQ(names(), "C B A ");
    EXPECT_FALSE(route_delete_waypoint(route, 3));
    route.waypoints.resize(kRouteCapacity);
    EXPECT_FALSE(route_insert_waypoint(route, 1)) << "a full route takes none";
}
namespace {

// Whether clearing a route must ask first: only when it holds waypoints not yet saved.
TEST(RouteUnsaved, OnlyWaypointsNotYetSavedAreWorthAPrompt)
{
    struct Case {
        const char *what;
        uint16_t flags;
        int waypoints;
        bool unsaved;
    } cases[] = {
        {"new and empty", OBJ_NEW, 0, false},       {"new with a waypoint", OBJ_NEW, 1, true},
        {"modified", OBJ_SAVED | OBJ_MODIFIED, 2, true}, {"saved", OBJ_SAVED, 2, false},
        {"modified to empty", OBJ_SAVED | OBJ_MODIFIED, 0, false},
    };
    for (const Case &c : cases) {
        MapObject route;
        route.kind = OBJ_ROUTE;
        route.flags = c.flags;
        route.waypoints.resize(size_t(c.waypoints));
        EXPECT_EQ(route_is_unsaved(&route), c.unsaved) << c.what;
    }
    EXPECT_FALSE(route_is_unsaved(nullptr));
}

}  // namespace

namespace {

// The route editor's help page says which buttons lay out a route, as the map view handles
// them: the middle and right buttons add waypoints, the left one re-centres.
TEST(RouteHelp, ThePageNamesTheButtonsThatAddWaypoints)
{
    std::ifstream in(std::string(ZARN_SOURCE_DIR) + "/help/pages/routeedit.html");
    ASSERT_TRUE(in) << "no route editor page";
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char &c : page)
        if (c == '\n') c = ' ';
    EXPECT_EQ(page.find("each click adds a waypoint"), std::string::npos);
    EXPECT_NE(page.find("middle or right mouse button adds a waypoint"), std::string::npos);
    EXPECT_NE(page.find("left button re-centres"), std::string::npos);
}

}  // namespace
