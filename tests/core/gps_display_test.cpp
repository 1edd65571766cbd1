// The display copy of the GPS data: units, status texts, heading and the change bits the
// monitor and the instruments redraw by.
#include "gps/gps_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int kEnglish = 1, kMetric = 2, kNautical = 3;
constexpr int kFormDm = 1, kFormDeg = 2;

// d, m and fix live on between beats, so a beat is compared with the one before. The change bits
// are cleared first, which makes the returned mask belong to this heartbeat alone. The update also
// writes to fix: a status of -2 comes back as -1.
struct Fixture {
    GpsDisplay d;
    GpsDisplayMemory m;
    GpsFix fix;
    unsigned beat(int units = kEnglish, int form = kFormDm)
    {
        ClearGpsDisplayChanges(d);
        UpdateGpsDisplay(d, m, fix, units, form);
        return d.changed;
    }
};

GpsFix Receiving()
{
    GpsFix f;
    f.status = 1;
    f.mode = 3;
    f.has_position = true;
    f.lat = 45.5;
    f.lon = -122.65;
    f.altitude = 100.0;
    f.speed = 10.0;
    f.time = 915246245;   // 1999-01-02 03:04:05 UTC
    std::strcpy(f.dateText, "1/2/1999");
    std::strcpy(f.timeText, "3:04:05");
    return f;
}

struct UnitsCase {
    int units;
    double altitude, speed;
    const char *alt_unit, *speed_unit, *dist_unit;
};

// 100 m are 100 / 0.3048 = 328.08 feet; 10 knots are 18.52 km/h, or 11.507773028 mph by a factor
// of 1.1507773028, which the 1e-6 tolerance holds fixed.
TEST(GpsDisplay, AltitudeAndSpeedInEachUnitSystem)
{
    const UnitsCase cases[] = {
        {kEnglish, 328.0839895, 11.507773028, "feet", "mph", "mi"},
        {kMetric, 100.0, 18.52, "meters", "kmh", "Km"},
        {kNautical, 328.0839895, 10.0, "feet", "knots", "nm"},
    };
    for (const UnitsCase &c : cases) {
        Fixture f;
        f.fix = Receiving();
        const unsigned changed = f.beat(c.units);
        EXPECT_NEAR(f.d.altitude, c.altitude, 1e-6) << c.units;
        EXPECT_NEAR(f.d.speed, c.speed, 1e-6) << c.units;
        EXPECT_STREQ(f.d.altitudeUnit, c.alt_unit);
        EXPECT_STREQ(f.d.speedUnit, c.speed_unit);
        EXPECT_STREQ(f.d.distanceUnit, c.dist_unit);
        EXPECT_TRUE(changed & kGpsChangedUnits);
    }
}

TEST(GpsDisplay, ASteadyFixChangesNothingAfterTheFirstHeartbeat)
{
    Fixture f;
    f.fix = Receiving();
    const unsigned first = f.beat();
    // Everything but the heading, which needs a second position.
    const unsigned all = kGpsChangedTracking | kGpsChangedUnits | kGpsChangedAltitude |
                         kGpsChangedSpeed | kGpsChangedStatus | kGpsChangedLatitude |
                         kGpsChangedLongitude | kGpsChangedDate | kGpsChangedTime;
    EXPECT_EQ(first, all);
    EXPECT_FALSE(f.d.heading_known);
    const double heading = f.d.heading;
    EXPECT_EQ(f.beat(), 0u);
    EXPECT_EQ(f.beat(), 0u);
    EXPECT_EQ(f.d.heading, heading);
    EXPECT_STREQ(f.d.statusText, "3D fix");
    EXPECT_STREQ(f.d.trackingLabel, "Stop");
}

// The steps add up on one fixture, so the mode is still 2 when the status text is checked after
// the loop. A move also changes the heading, and a new numeric time sets both the date and the
// time bit, while a new text sets just its own.
TEST(GpsDisplay, EachChangedFieldSetsOnlyItsBits)
{
    struct Step {
        const char *what;
        void (*change)(GpsFix &);
        unsigned bits;
    } steps[] = {
        {"north", [](GpsFix &x) { x.lat += 0.01; }, kGpsChangedLatitude | kGpsChangedHeading},
        {"east", [](GpsFix &x) { x.lon += 0.01; }, kGpsChangedLongitude | kGpsChangedHeading},
        {"altitude", [](GpsFix &x) { x.altitude = 120; }, kGpsChangedAltitude},
        {"speed", [](GpsFix &x) { x.speed = 3; }, kGpsChangedSpeed},
        {"mode", [](GpsFix &x) { x.mode = 2; }, kGpsChangedStatus},
        {"date text", [](GpsFix &x) { std::strcpy(x.dateText, "1/3/1999"); }, kGpsChangedDate},
        {"time text", [](GpsFix &x) { std::strcpy(x.timeText, "3:04:06"); }, kGpsChangedTime},
        {"time", [](GpsFix &x) { x.time += 1; }, kGpsChangedDate | kGpsChangedTime},
    };
    Fixture f;
    f.fix = Receiving();
    f.beat();
    for (const Step &s : steps) {
        s.change(f.fix);
        EXPECT_EQ(f.beat(), s.bits) << s.what;
    }
    EXPECT_STREQ(f.d.statusText, "2D fix");
}

TEST(GpsDisplay, HeadingIsTheBearingFromThePreviousPosition)
{
    Fixture f;
    f.fix = Receiving();
    f.beat();
    f.fix.lat += 1;
    f.fix.lon += 1;
    f.beat();
    // The initial course of the geodesic on WGS 84, as PROJ's geod gives it (a flat lat/lon
    // angle would say 45).
    EXPECT_NEAR(f.d.heading, 34.514640318, 1e-6);
    f.fix.lat -= 1;   // due south
    f.beat();
    EXPECT_NEAR(f.d.heading, 180.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.d.lat, 45.5);
    EXPECT_DOUBLE_EQ(f.d.lon, -121.65);
}

// The position stays the same and only its written form changes, so both coordinates need drawing
// again while the heading bit stays clear.
TEST(GpsDisplay, ANewDisplayFormFlagsLatitudeAndLongitudeOnce)
{
    Fixture f;
    f.fix = Receiving();
    f.beat(kEnglish, kFormDm);
    EXPECT_EQ(f.beat(kEnglish, kFormDeg), kGpsChangedLatitude | kGpsChangedLongitude);
    EXPECT_EQ(f.beat(kEnglish, kFormDeg), 0u);
}

TEST(GpsDisplay, ANewUnitSystemFlagsLabelsAndConvertedValues)
{
    Fixture f;
    f.fix = Receiving();
    f.beat(kEnglish);
    EXPECT_EQ(f.beat(kMetric), kGpsChangedUnits | kGpsChangedAltitude | kGpsChangedSpeed);
    EXPECT_NEAR(f.d.speed, 18.52, 1e-9);
    // Nautical keeps feet: only the speed and its label move.
    EXPECT_EQ(f.beat(kNautical), kGpsChangedUnits | kGpsChangedAltitude | kGpsChangedSpeed);
    // The altitude bit follows the converted value: metres to feet turned 100 into 328.08, but
    // both of these systems use feet, so it stays clear here.
    EXPECT_EQ(f.beat(kEnglish), kGpsChangedUnits | kGpsChangedSpeed);
}

// In these rows a status of 0 or below decides the text by itself, while 1 and 2 leave it to the
// mode. The strings are compared letter for letter, so their spelling is held fixed too.
TEST(GpsDisplay, StatusTexts)
{
    struct Row {
        int status, mode;
        const char *text;
    } rows[] = {
        {-2, 3, "Unable to connected to GPS server"}, {-1, 3, "Not connected to GPS server"},
        {0, 3, "Initializing..."},   {1, 0, "Locked on"},
        {2, 1, "No fix, data invalid"}, {1, 2, "2D fix"},
        {1, 3, "3D fix"},            {3, 3, "messed up"},
        {1, 7, "Unknown fix mode"},
    };
    for (const Row &r : rows) EXPECT_STREQ(GpsStatusText(r.status, r.mode), r.text) << r.status;
}

// The label reads Start while the status is below 0 and Stop from 0 on, before a first reply has
// come.
TEST(GpsDisplay, ConnectionStatesDriveTheTrackingLabel)
{
    Fixture f;
    // Not connected: shown once.
    EXPECT_EQ(f.beat() & (kGpsChangedStatus | kGpsChangedTracking),
              kGpsChangedStatus | kGpsChangedTracking);
    EXPECT_STREQ(f.d.statusText, "Not connected to GPS server");
    EXPECT_STREQ(f.d.trackingLabel, "Start");
    EXPECT_EQ(f.beat() & (kGpsChangedStatus | kGpsChangedTracking), 0u);

    f.fix.status = 0;   // connected, no reply yet
    EXPECT_EQ(f.beat() & (kGpsChangedStatus | kGpsChangedTracking),
              kGpsChangedStatus | kGpsChangedTracking);
    EXPECT_STREQ(f.d.statusText, "Initializing...");
    EXPECT_STREQ(f.d.trackingLabel, "Stop");

    // A reply reporting a failed connection is shown, then the fix counts as not connected.
    f.fix.status = -2;
    f.beat();
    EXPECT_STREQ(f.d.statusText, "Unable to connected to GPS server");
    EXPECT_STREQ(f.d.trackingLabel, "Start");
    EXPECT_EQ(f.fix.status, -1);
    // The status is now -1, but that must not bring up the not-connected text, or the failure
    // message would be gone after one heartbeat.
    EXPECT_EQ(f.beat() & kGpsChangedStatus, 0u);
    EXPECT_STREQ(f.d.statusText, "Unable to connected to GPS server");

    // Reconnecting shows the status again even when it equals the one shown before.
    f.fix.status = 0;
    EXPECT_TRUE(f.beat() & kGpsChangedStatus);
    EXPECT_STREQ(f.d.statusText, "Initializing...");
}

// A new dialog shows nothing yet, while the memory still holds what was displayed before.
// Forgetting makes the next beat report units and button again although the fix is the same;
// altitude, speed and position stay quiet.
TEST(GpsDisplay, ForgettingMakesAFreshDialogShowLabelsAndButton)
{
    Fixture f;
    f.fix = Receiving();
    f.beat();
    f.beat();
    ForgetShownUnitsAndConnection(f.m);
    // Connected: units and button now, the status at its next change.
    EXPECT_EQ(f.beat(), kGpsChangedUnits | kGpsChangedTracking);
    f.fix.status = -1;
    f.beat();
    ForgetShownUnitsAndConnection(f.m);
    EXPECT_EQ(f.beat(), kGpsChangedUnits | kGpsChangedTracking | kGpsChangedStatus);
    EXPECT_STREQ(f.d.statusText, "Not connected to GPS server");
}

TEST(GpsDisplay, FixTestsForNavigationAndMarkKinds)
{
    GpsFix f = Receiving();
    // Navigation needs a status above 0 and a mode other than 1, so {1, 0} passes and {0, 3} does
    // not. The status matters to the redraw kind at mode 0: 3 when it is 1, but 1 when it is 0.
    struct Row {
        int status, mode;
        bool nav;
        int mark, redraw;
    } rows[] = {
        {1, 0, true, 3, 3},  {0, 0, false, 3, 1}, {1, 1, false, 1, 1},
        {1, 2, true, 2, 2},  {2, 3, true, 3, 3},  {0, 3, false, 3, 3},
    };
    for (const Row &r : rows) {
        f.status = r.status;
        f.mode = r.mode;
        EXPECT_EQ(NavigationFixValid(f), r.nav) << r.status << "/" << r.mode;
        EXPECT_EQ(PositionMarkKind(r.mode), r.mark) << r.mode;
        // RedrawMarkKind takes the mode first, GpsStatusText the status first; both are ints, so a
        // swap would still compile.
        EXPECT_EQ(RedrawMarkKind(r.mode, r.status), r.redraw) << r.status << "/" << r.mode;
    }
}

}  // namespace

// ---- Server setting and reply lines ----

#include "gps/gps_link.h"
#include "gps/instrument_geometry.h"

#include <vector>

namespace {

// A missing or empty port becomes 5678. Later colons stay in the port, and a service name is kept
// as text.
TEST(GpsLink, ServerSettingSplitsAtTheFirstColon)
{
    struct Row {
        const char *setting, *host, *port;
    } rows[] = {
        {"gpshost", "gpshost", "5678"},
        {"gpshost:gpsserver", "gpshost", "gpsserver"},
        {"gpshost:", "gpshost", "5678"},
        {"10.0.0.5:2000", "10.0.0.5", "2000"},
        {"h:1:2", "h", "1:2"},
    };
    for (const Row &r : rows) {
        const GpsServerAddress a = SplitGpsServer(r.setting);
        EXPECT_EQ(a.host, r.host) << r.setting;
        EXPECT_EQ(a.port, r.port) << r.setting;
    }
}

// b and len belong to the caller and carry an unfinished line from one read to the next. Lines are
// copied into strings, as a view is good only while the buffer behind it is unchanged.
std::vector<std::string> Feed(GpsLineBuffer &b, int &len, const std::vector<std::string> &reads)
{
    std::vector<std::string> lines;
    for (const std::string &r : reads)
        FeedGpsBytes(b, len, r, [&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

TEST(GpsLink, LinesAreAssembledAcrossReads)
{
    GpsLineBuffer b;
    int len = 0;
    const auto lines = Feed(b, len, {"GPSD,S=1,P=45.5", " -122.65\r\nGPSD,M=3\nGPSD,", "A=61.0\n"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "GPSD,S=1,P=45.5 -122.65");   // CR LF like LF
    EXPECT_EQ(lines[1], "GPSD,M=3");
    EXPECT_EQ(lines[2], "GPSD,A=61.0");
    EXPECT_EQ(len, 0);
}

// The long line comes in three reads, the last adding "tail" before the line break. Dropping
// therefore has to last across reads: "tail" must not come out as a line of its own, and the line
// after it must arrive whole.
TEST(GpsLink, AnOverlongLineIsDroppedUpToItsEnd)
{
    GpsLineBuffer b;
    int len = 0;
    // 254 characters still fit the buffer; 255 do not.
    const std::string fits = "GPSD," + std::string(249, 'x');
    const std::string too_long = "GPSD," + std::string(250, 'x');
    const auto lines = Feed(b, len, {fits + "\n", too_long.substr(0, 100), too_long.substr(100),
                                     "tail\nGPSD,S=2\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], fits);
    EXPECT_EQ(lines[1], "GPSD,S=2");
}

// The value is not rounded to the nearest step: 2507 gives 2400. The pairs around 1000 and 10000
// fix the edges, where one more tenth turns 1000 into 900 and 9900 into 10000.
TEST(InstrumentGeometry, ScaleBarValues)
{
    struct Row {
        int t, n;
    } rows[] = {{376, 370}, {2507, 2400}, {123456, 123000}, {8, 8}, {10, 10}, {11, 10},
                {1000, 1000}, {1001, 900}, {10000, 9900}, {10001, 10000}, {0, 0}};
    for (const Row &r : rows) EXPECT_EQ(ScaleBarTenths(r.t), r.n) << r.t;
}

TEST(InstrumentGeometry, AnalogNeedle)
{
    // Ends are truncated, as drawn: 81 + 75 sin(a), 81 - 75 cos(a).
    struct Row {
        double speed;
        int analog_max, x, y;
    } rows[] = {
        {0, 100, 43, 145},      // 210 degrees: lower left
        {100, 100, 118, 145},   // 510 degrees: lower right
        {250, 100, 118, 145},   // above full scale stays at its end
        {100, 200, 80, 6},      // half of 200: straight up (sin 360 is just below zero)
        {500, 1000, 80, 6},
        {50, 150, 80, 6},       // any other dial is the 100 one
    };
    for (const Row &r : rows) {
        int x = 0, y = 0;
        // The dial runs from 210 to 510 degrees, so the angle is 210 + 300 * speed / full scale,
        // held at 510 above it: 100 of 200 gives 360. At 210 degrees x is 81 - 37.5 = 43.5, cut to
        // 43. AnalogFullScale turns the setting 150 into 100.
        AnalogNeedleEnd(r.speed, AnalogFullScale(r.analog_max), &x, &y);
        EXPECT_EQ(x, r.x) << r.speed << " of " << r.analog_max;
        EXPECT_EQ(y, r.y) << r.speed << " of " << r.analog_max;
    }
}

TEST(InstrumentGeometry, DefaultPlacesAreApartOffTheMapAndOffTheCentre)
{
    struct Case {
        const char *what;
        ScreenBox main;
        int sw, sh;
        bool room_beside;   // every window fits beside the main window
    } cases[] = {
        {"room on the right", {0, 0, 500, 400}, 1024, 768, true},
        {"room on the left", {600, 100, 424, 500}, 1024, 768, true},
        {"the monitor only fits on the left", {350, 0, 380, 700}, 1024, 768, true},
        {"full screen", {0, 0, 1024, 768}, 1024, 768, false},
        {"small screen", {0, 0, 800, 600}, 800, 600, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScreenBox none[kGpsWindows], p[kGpsWindows];
        DefaultGpsWindowPlaces(c.main, c.sw, c.sh, none, p);
        for (int i = 0; i < kGpsWindows; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(p[i].width, GpsWindowSize(GpsWindow(i)).width);
            EXPECT_GE(p[i].x, 0);
            EXPECT_GE(p[i].y, 0);
            EXPECT_LE(p[i].x + p[i].width, c.sw);
            EXPECT_LE(p[i].y + p[i].height, c.sh);
            EXPECT_FALSE(p[i].contains(c.main.x + c.main.width / 2, c.main.y + c.main.height / 2))
                << "over the view's centre";
            if (c.room_beside) {
                EXPECT_FALSE(p[i].overlaps(c.main)) << "over the map";
            }
            for (int k = 0; k < i; ++k) EXPECT_FALSE(p[i].overlaps(p[k])) << "over window " << k;
        }
        // The same main window gives the same places.
        ScreenBox again[kGpsWindows];
        DefaultGpsWindowPlaces(c.main, c.sw, c.sh, none, again);
        for (int i = 0; i < kGpsWindows; ++i) EXPECT_EQ(again[i].x, p[i].x);
    }
}

TEST(InstrumentGeometry, SavedPlacesWinAndTheOthersKeepClearOfThem)
{
    // The digital speedometer saved where the others would go by default.
    const ScreenBox main{0, 0, 600, 400};
    ScreenBox none[kGpsWindows], defaults[kGpsWindows];
    DefaultGpsWindowPlaces(main, 1024, 768, none, defaults);
    ScreenBox saved[kGpsWindows];
    saved[kPlaceDigital] = {defaults[kPlaceLatLon].x, defaults[kPlaceLatLon].y + 20, 120, 40};
    ScreenBox p[kGpsWindows];
    DefaultGpsWindowPlaces(main, 1024, 768, saved, p);
    EXPECT_EQ(p[kPlaceDigital].x, saved[kPlaceDigital].x);
    EXPECT_EQ(p[kPlaceDigital].y, saved[kPlaceDigital].y);
    for (int i = 0; i < kGpsWindows; ++i)
        if (i != kPlaceDigital) {
            EXPECT_FALSE(p[i].overlaps(saved[kPlaceDigital])) << i;
        }
}

}  // namespace

// A server gone silent is shown as not answering once, whatever its last reply said; when
// it answers again its status comes back, also one equal to the last shown.
TEST(GpsDisplay, SilentServerIsShownAsNotAnsweringUntilItAnswers)
{
    Fixture f;
    f.fix = Receiving();
    f.beat();
    ASSERT_STREQ(f.d.statusText, "3D fix");
    f.fix.answering = false;
    EXPECT_TRUE(f.beat() & kGpsChangedStatus);
    EXPECT_STREQ(f.d.statusText, "GPS server not answering");
    EXPECT_STREQ(f.d.trackingLabel, "Stop") << "still connected";
    EXPECT_FALSE(f.beat() & kGpsChangedStatus);
    f.fix.answering = true;
    EXPECT_TRUE(f.beat() & kGpsChangedStatus);
    EXPECT_STREQ(f.d.statusText, "3D fix");
    // Disconnected while silent: the connection's text wins.
    f.fix.answering = false;
    f.fix.status = -1;
    f.beat();
    EXPECT_STREQ(f.d.statusText, "Not connected to GPS server");
}
