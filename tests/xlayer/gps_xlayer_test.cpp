// The GPS monitor's fields and the scale bar in-process, on a private server: the monitor is
// refreshed from a set fix as the heartbeat would, the scale bar drawn on a set calibration.
#include "geo/readout_datum.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/app_state.h"
#include "geo/coord_format.h"
#include "gps/gps_display.h"
#include "gps/instruments.h"
#include "gps/monitor.h"
#include "gps/tracking.h"
#include "mapview/map_driver.h"
#include "mapview/georef_view.h"

#include <Xm/DrawingA.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

class GpsXTest : public ::testing::Test {
protected:
    static constexpr int kBarWidth = 250, kBarHeight = 22;

    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        write_file(home.file("zarn.ini"), "");
        app.profile_path = home.file("zarn.ini");
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, x->display_name(), "zarn", "Zarn");
        ASSERT_NE(dpy, nullptr);
        app.app_context = context;
        app.toplevel = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy,
                                          XmNx, 0, XmNy, 0, XmNwidth, kBarWidth, XmNheight,
                                          kBarHeight, nullptr);
        app.text_3 = XtVaCreateManagedWidget("text_3", xmDrawingAreaWidgetClass, app.toplevel,
                                             XmNwidth, kBarWidth, XmNheight, kBarHeight,
                                             XmNmarginWidth, 0, XmNmarginHeight, 0,
                                             XmNbackground, WhitePixelOfScreen(XtScreen(app.toplevel)),
                                             nullptr);
        XtRealizeWidget(app.toplevel);
        app.text_3_gc = XCreateGC(dpy, XtWindow(app.text_3), 0, nullptr);
        app.small_font = XLoadQueryFont(dpy, "fixed");
        app.big_font = app.small_font;
        app.map_type = MAP_IMAGE;
        app.zoom = 1;
        app.origin_x = app.origin_y = 0;
        ASSERT_TRUE(wait_until([&] {
            pump();
            return x->viewable(XtWindow(app.text_3));
        }));
    }

    void TearDown() override
    {
        if (dpy) {
            XtDestroyWidget(app.toplevel);   // the windows built on it forget their widgets
            XtDestroyApplicationContext(context);
        }
        app = AppState{};
        georef = GeorefState{};
    }

    void pump()
    {
        while (XtAppPending(context)) XtAppProcessEvent(context, XtIMAll);
        XSync(dpy, False);
    }

    // A linear calibration: latitude `lat` at row 0 falling by 1/1000 degree a row, and
    // `dlon` degrees of longitude across `px` pixels from column 0.
    void calibrate(double lat, double dlon, int px)
    {
        LinearCalibration &c = georef.cal;
        c.x1 = 0, c.y1 = 0, c.lat1 = lat, c.lon1 = 0;
        c.x2 = px * 100, c.y2 = 1000, c.lat2 = lat - 1, c.lon2 = dlon * 100;
        ASSERT_TRUE(linear_calibrate(c));
    }

    Image bar()
    {
        pump();
        return x->capture({0, 0, kBarWidth, kBarHeight});
    }

    std::unique_ptr<XServer> x;
    TempDir home;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
};

bool ink(const Image &img, int px, int py) { return img.at(px, py).r < 100; }

TEST_F(GpsXTest, ScaleBarShowsARoundedDistanceWithABarOfItsLength)
{
    app.units = 2;   // metric
    // The bar measures from view pixel 100 to 100 + L, L = 250 - width("WWWWWWW") - 20.
    const int l = kBarWidth - XTextWidth(app.small_font, "WWWWWWW", 7) - 20;
    // 37.6 km over L pixels at 0.9 N (the measured row is row 100): a bar for 37.0 km.
    calibrate(1.0, 37.6 / 111.1949266 / std::cos(0.9 * M_PI / 180) * 1.0001, l);
    DrawScaleBar();
    Image img = bar();
    const auto text = x->find_text(img, "37.0 Km");
    ASSERT_TRUE(text.has_value()) << l;
    const int b = text->x - 15;   // the text starts 10 pixels right of the bar's end tick
    EXPECT_NEAR(b, 370.0 / 376 * l, 1.0);
    const int y = kBarHeight / 2;
    for (int tick : {5, b + 5})
        for (int dy = -3; dy <= 3; ++dy) EXPECT_TRUE(ink(img, tick, y + dy)) << tick << " " << dy;
    for (int px = 5; px <= b + 5; ++px) EXPECT_TRUE(ink(img, px, y)) << px;
    EXPECT_FALSE(ink(img, b + 7, y));

    // English units measure the same in miles: 37.6 km is 23.36 mi, a bar for 23.0 mi.
    app.units = 1;
    DrawScaleBar();
    EXPECT_TRUE(x->find_text(bar(), "23.0 mi").has_value());
}

TEST_F(GpsXTest, ScaleBarStaysEmptyUncalibratedAndBelowATenth)
{
    app.units = 2;
    DrawScaleBar();
    EXPECT_EQ(bar().dark_pixels(), 0u);
    calibrate(1.0, 0.0005, 188);   // about 0.06 km across the bar
    DrawScaleBar();
    EXPECT_EQ(bar().dark_pixels(), 0u);
}

// The heartbeat refreshes the displays every second and keeps re-arming its watchdog, so no
// message comes while it runs; the watchdog, when it fires, says so and the beats go on.
// (Its timers live as long as the process; ctest runs each test in a process of its own.)
TEST_F(GpsXTest, HeartbeatKeepsTheWatchdogQuietAndAFiredWatchdogSaysSo)
{
    // Without a main window the messages go to standard error, where the test reads them.
    testing::internal::CaptureStderr();
    app.units = 1;
    gps_fix = GpsFix{};
    gps_display = GpsDisplay{};
    gps_display_memory = GpsDisplayMemory{};
    // A beat has run when the display holds the fix's latitude.
    auto beats_with = [&](double lat, milliseconds within) {
        gps_fix.has_position = true;
        gps_fix.lat = lat;
        return wait_until([&] {
            XtAppProcessEvent(context, XtIMAll);   // waits for the next timer or event
            return gps_display.lat == lat;
        }, within);
    };
    const auto started = std::chrono::steady_clock::now();
    StartHeartbeat();
    ASSERT_TRUE(beats_with(1.0, milliseconds(3000)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(900));   // not at once
    EXPECT_STREQ(gps_display.statusText, "Not connected to GPS server");

    // Past the watchdog's 5 seconds the heartbeat still runs and nothing was said.
    const auto quiet_until = std::chrono::steady_clock::now() + milliseconds(6500);
    int beats = 0;
    while (std::chrono::steady_clock::now() < quiet_until)
        if (beats_with(2.0 + beats, milliseconds(2500))) ++beats;
    EXPECT_GE(beats, 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    Watchdog(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Heartbeat stopped! Restarted by watchdog.\n");
    EXPECT_TRUE(beats_with(100.0, milliseconds(2500)));
    gps_fix = GpsFix{};
}

std::string field_text(Widget shell, const char *name)
{
    Widget w = XtNameToWidget(shell, name);
    if (!w) return "(no " + std::string(name) + ")";
    char *s = XmTextFieldGetString(w);
    std::string out = s ? s : "";
    XtFree(s);
    return out;
}

std::string label_text(Widget shell, const char *name)
{
    Widget w = XtNameToWidget(shell, name);
    if (!w) return "(no " + std::string(name) + ")";
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    char *t = s ? static_cast<char *>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                                      nullptr, 0, XmOUTPUT_ALL))
                : nullptr;
    std::string out = t ? t : "";
    XtFree(t);
    XmStringFree(s);
    return out;
}

TEST_F(GpsXTest, MonitorFieldsFollowTheHeartbeat)
{
    const char *tz = std::getenv("TZ");
    const std::string saved_tz = tz ? tz : "";
    auto beat = [&] {
        UpdateGpsDisplay(gps_display, gps_display_memory, gps_fix, app.units, app.coord_format);
        UpdateGpsMonitor();
        ClearGpsDisplayChanges(gps_display);
        pump();
    };
    gps_fix = GpsFix{};
    gps_display = GpsDisplay{};
    gps_display_memory = GpsDisplayMemory{};
    app.units = 1;
    app.coord_format = 2;
    app.res.useutc = True;

    ShowGpsMonitor();
    Widget shell = XtNameToWidget(app.toplevel, "monitordialog");
    ASSERT_NE(shell, nullptr);
    beat();
    EXPECT_EQ(field_text(shell, "*status"), "Not connected to GPS server");
    EXPECT_EQ(label_text(shell, "*tracking"), "Start");
    EXPECT_EQ(label_text(shell, "*altunit"), "feet");
    EXPECT_EQ(label_text(shell, "*speedunit"), "mph");

    gps_fix.status = 1;
    gps_fix.mode = 3;
    gps_fix.has_position = true;   // at 0 N 0 E
    gps_fix.altitude = 61.0;
    gps_fix.speed = 10.0;
    gps_fix.time = 915246245;   // 1999-01-02 03:04:05 UTC
    beat();
    EXPECT_EQ(field_text(shell, "*status"), "3D fix");
    EXPECT_EQ(label_text(shell, "*tracking"), "Stop");
    EXPECT_EQ(field_text(shell, "*elev"), "  200");
    EXPECT_EQ(field_text(shell, "*vel"), " 11.5");
    EXPECT_EQ(field_text(shell, "*dat"), "01/02/99");
    EXPECT_EQ(field_text(shell, "*tim"), "03:04:05");

    // A move 7.4 degrees east of north.
    gps_fix.lat = std::cos(7.4 * M_PI / 180);
    gps_fix.lon = std::sin(7.4 * M_PI / 180);
    beat();
    EXPECT_EQ(field_text(shell, "*head"), "  7\xB0");
    EXPECT_EQ(field_text(shell, "*lat"), FormatLatitude(2, gps_fix.lat).c_str());
    EXPECT_EQ(field_text(shell, "*lon"), FormatLongitude(2, gps_fix.lon).c_str());

    // Local time: five hours behind UTC.
    setenv("TZ", "EST5", 1);
    tzset();
    app.res.useutc = False;
    gps_fix.time += 1;
    beat();
    EXPECT_EQ(field_text(shell, "*dat"), "01/01/99");
    EXPECT_EQ(field_text(shell, "*tim"), "22:04:06");
    if (tz)
        setenv("TZ", saved_tz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    // A steady fix rewrites nothing: a field changed behind the monitor's back stays so.
    XmTextFieldSetString(XtNameToWidget(shell, "*vel"), const_cast<char *>("x"));
    beat();
    EXPECT_EQ(field_text(shell, "*vel"), "x");
    gps_fix = GpsFix{};
}

// The position windows are redrawn by the heartbeat only for a change of position, and only
// while the instruments are on; each shows its own form of the position, right-aligned.
// (The instrument windows live as long as the process: one test of them per process.)
TEST_F(GpsXTest, PositionWindowsFollowThePositionBitsWhileInstrumentsAreOn)
{
    app.coord_format = kCoordDm;
    app.res.instruments = True;
    app.res.utmpos = True;
    app.res.position = True;
    app.res.speedometer = app.res.aspeedometer = False;
    gps_display = GpsDisplay{};
    write_file(home.file("zarn.ini"), "[Layout]\r\ndigiposition=+10+100\r\nutmdigipos=+10+200\r\n");
    ShowInstruments();
    Widget utm_area = XtNameToWidget(app.toplevel, "utmposition.updraw");
    Widget ll_area = XtNameToWidget(app.toplevel, "position.pdraw");
    ASSERT_NE(utm_area, nullptr);
    ASSERT_NE(ll_area, nullptr);
    EXPECT_EQ(XtNameToWidget(app.toplevel, "speedo"), nullptr);   // its switch is off
    ASSERT_TRUE(wait_until([&] {
        pump();
        return x->viewable(XtWindow(utm_area)) && x->viewable(XtWindow(ll_area));
    }));
    EXPECT_EQ(x->geometry(XtWindow(XtParent(utm_area))).y, 200);

    auto shows = [&](const std::string &text) -> std::optional<Rect> {
        pump();
        return x->find_text(x->capture(XtWindow(utm_area)), text);
    };
    auto beat = [&](double lat, double lon, unsigned bits) {
        gps_display.has_position = true;
        gps_display.lat = lat;
        gps_display.lon = lon;
        gps_display.changed = bits;
        UpdateInstruments();
        ClearGpsDisplayChanges(gps_display);
    };

    beat(40.7128, -74.006, kGpsChangedLatitude | kGpsChangedLongitude);
    const auto east = shows("583959E");
    ASSERT_TRUE(east.has_value());
    EXPECT_NEAR(east->x + east->width, 236, 1);
    ASSERT_TRUE(shows("4507351N").has_value());

    // Bits of other fields leave the window as it is.
    beat(-33.8688, 151.2093, kGpsChangedSpeed | kGpsChangedUnits | kGpsChangedAltitude);
    EXPECT_TRUE(shows("583959E").has_value());
    // A new latitude alone redraws it.
    beat(-33.8688, 151.2093, kGpsChangedLatitude);
    EXPECT_TRUE(shows("334369E").has_value());
    EXPECT_TRUE(shows("6250948N").has_value());
    EXPECT_FALSE(shows("583959E").has_value());

    // With the instruments off nothing is redrawn, though the window's own switch is on.
    app.res.instruments = False;
    beat(40.7128, -74.006, kGpsChangedLatitude | kGpsChangedLongitude);
    EXPECT_TRUE(shows("334369E").has_value());
    app.res.instruments = True;

    // The lat/lon window in the display form.
    beat(45.504305, -122.4194, kGpsChangedLongitude);
    pump();
    const Image ll = x->capture(XtWindow(ll_area));
    const auto lat = x->find_text(ll, "45\xB0" "30.258'N");
    // 122.4194 is 122 degrees 25.164 minutes, though stored a hair below it.
    const auto lon = x->find_text(ll, "122\xB0" "25.164'W");
    ASSERT_TRUE(lat.has_value());
    ASSERT_TRUE(lon.has_value());
    EXPECT_NEAR(lat->x + lat->width, 236, 1);
    EXPECT_NEAR(lon->x + lon->width, 236, 1);
    EXPECT_LT(lat->y, lon->y);

    // On NAD27 CONUS the grid position of the (WGS 84) fix is NAD27's: cs2cs with
    // +towgs84=-8,160,176 on Clarke 1866 gives 583925.235 4507139.181.
    readout_datum.datum = 61;
    readout_datum.ellipsoid = 4;
    beat(40.7128, -74.006, kGpsChangedLatitude | kGpsChangedLongitude);
    EXPECT_TRUE(shows("583925E").has_value());
    EXPECT_TRUE(shows("4507139N").has_value());
    readout_datum.datum = kDatumWgs84;
    readout_datum.ellipsoid = kEllipsoidWgs84;
}

}  // namespace
