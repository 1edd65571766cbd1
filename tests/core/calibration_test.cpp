// Calibration by the user: the map pixel a pick stores, the lines written into the map's
// description, and that they read back to the same points through the description reader.
#include "raster/calibration_file.h"
#include "geo/coord_format.h"
#include "raster/georef.h"
#include "mapview/map_catalogue.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// A hundredth of a minute, the resolution of the written lines.
constexpr double kHundredthMinute = 1.0 / 6000;

std::vector<std::string> dir_entries(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

MapDescription sample_description()
{
    MapDescription d;
    d.title = "Harbour approach";
    d.line2 = "harbour";
    d.line3 = "";
    d.line4 = "0000000N0000000E, 0, 0";
    d.line5 = "0000000N0000000E, 0, 0";
    d.line6 = "kept as it is";
    return d;
}

}  // namespace

TEST(CalibrationPick, MapPixelOfAViewPixel)
{
    struct Case {
        int32_t origin_x, origin_y, zoom;
        int vx, vy;
        int32_t mx, my;
    };
    const Case cases[] = {
        {300, 90, 3, 10, 20, 330, 150},
        {100, 50, 2, 10, 10, 120, 70},
        {0, 0, 1, 0, 0, 0, 0},
        {0, 0, 12, 599, 399, 7188, 4788},
        // Charts wider than 16 bits.
        {32000, 0, 4, 500, 1, 34000, 4},
    };
    for (const Case &c : cases) {
        ViewGeometry v;
        v.origin_x = c.origin_x;
        v.origin_y = c.origin_y;
        v.zoom = c.zoom;
        const MapPixel p = view_to_map_pixel(v, c.vx, c.vy);
        EXPECT_EQ(p.x, c.mx) << c.vx << "," << c.vy << " zoom " << c.zoom;
        EXPECT_EQ(p.y, c.my) << c.vx << "," << c.vy << " zoom " << c.zoom;
    }
}

TEST(CalibrationLine, CompactPositionsThenPixel)
{
    EXPECT_EQ(calibration_point_line(45.504305, -122.4194, 330, 150), "453025N1222516W, 330, 150");
    EXPECT_EQ(calibration_point_line(-0.25, 0.0, 0, 7), "001500S0000000E, 0, 7");
}

// Points typed into the position entry come back from the description as they were typed:
// whole minutes and hundredths are never written one hundredth low.
TEST(CalibrationLine, TypedPointsReadBackAsTyped)
{
    struct Case {
        CoordFormat form;
        const char *lat, *lon;
        const char *line;
        double lat_back, lon_back;
    };
    const Case cases[] = {
        {1, "37 05.000 N", "76 18.000 W", "370500N0761800W, 330, 150", 37 + 5 / 60.0, -(76 + 18 / 60.0)},
        {0, "37 05 N", "76 18 W", "370500N0761800W, 330, 150", 37 + 5 / 60.0, -(76 + 18 / 60.0)},
        {1, "41 23.45 N", "70 00.29 W", "412345N0700029W, 330, 150", 41 + 23.45 / 60, -(70 + 0.29 / 60)},
        {1, "0 00.5 S", "179 59.99 E", "000050S1795999E, 330, 150", -0.5 / 60, 179 + 59.99 / 60},
    };
    for (const Case &c : cases) {
        const double lat = ParseCoordinate(c.form, c.lat).value(), lon = ParseCoordinate(c.form, c.lon).value();
        const std::string line = calibration_point_line(lat, lon, 330, 150);
        EXPECT_EQ(line, c.line) << c.lat << " " << c.lon;
        LinearCalibration back;
        ASSERT_EQ(read_image_calibration(line.c_str(), "000000N0000000E, 900, 700", back),
                  ImageCalibration::calibrated);
        EXPECT_NEAR(back.lat1, c.lat_back, 1e-12) << line;
        EXPECT_NEAR(back.lon1, c.lon_back, 1e-12) << line;
    }
}

TEST(CalibrationLine, PositionsThatCannotBeStored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lat, lon;
        bool ok;
    };
    const Case cases[] = {{0, 0, true},       {90, 180, true},    {-90, -180, true},
                          {90.01, 0, false},  {0, -180.01, false}, {nan, 0, false},
                          {0, inf, false},    {1e300, 0, false}};
    for (const Case &c : cases)
        EXPECT_EQ(calibration_position_valid(c.lat, c.lon), c.ok) << c.lat << " " << c.lon;
}

TEST(CalibrationFile, SixLinesWithThePointsInLinesFourAndFive)
{
    LinearCalibration cal;
    cal.lat1 = 41.390834, cal.lon1 = -70.0, cal.x1 = 330, cal.y1 = 150;
    cal.lat2 = 41.2, cal.lon2 = -69.5, cal.x2 = 900, cal.y2 = 700;
    EXPECT_EQ(calibration_description_text(sample_description(), cal),
              "Harbour approach\nharbour\n\n412345N0700000W, 330, 150\n411200N0693000W, 900, 700\n"
              "kept as it is\n");
}

// A pick at zoom 3 with origin (300, 90) at view (10, 20), a second point, OK: the file then
// holds map pixel (330, 150) and reads back to both points to the hundredth of a minute.
struct RoundTripCase {
    double lat1, lon1, lat2, lon2;
};
const RoundTripCase kRoundTrips[] = {
    {41.390833, -70.003, 41.1, -69.5},        // north-west
    {-33.8688, 151.2093, -34.2, 151.9},       // south-east
    {0.25, -0.75, -0.4, 0.6},                 // across the equator and the prime meridian
    {59.999999, 10.999999, 59.5, 11.5},       // truncation never carries into 60 minutes
};

class CalibrationRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CalibrationRoundTrip, DescriptionReadsBackToTheSamePoints)
{
    const RoundTripCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("harbour.des");
    write_file(path, "Harbour approach\r\nharbour\r\n\r\n0000000N0000000E, 0, 0\r\n"
                     "0000000N0000000E, 0, 0\r\nkept as it is\r\n");
    const std::optional<MapDescription> before = read_map_description(path);
    ASSERT_TRUE(before.has_value());

    ViewGeometry view;
    view.origin_x = 300, view.origin_y = 90, view.zoom = 3;
    LinearCalibration cal;
    const MapPixel p1 = view_to_map_pixel(view, 10, 20);
    const MapPixel p2 = view_to_map_pixel(view, 190, 170);
    cal.x1 = p1.x, cal.y1 = p1.y, cal.lat1 = c.lat1, cal.lon1 = c.lon1;
    cal.x2 = p2.x, cal.y2 = p2.y, cal.lat2 = c.lat2, cal.lon2 = c.lon2;
    ASSERT_TRUE(linear_calibrate(cal));
    ASSERT_TRUE(write_calibration_file(path, *before, cal));

    const std::optional<MapDescription> after = read_map_description(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->title, before->title);
    EXPECT_EQ(after->line2, before->line2);
    EXPECT_EQ(after->line3, before->line3);
    EXPECT_EQ(after->line6, before->line6);
    EXPECT_NE(after->line4.find(", 330, 150"), std::string::npos) << after->line4;

    LinearCalibration back;
    ASSERT_EQ(read_image_calibration(after->line4.c_str(), after->line5.c_str(), back),
              ImageCalibration::calibrated);
    EXPECT_EQ(back.x1, 330);
    EXPECT_EQ(back.y1, 150);
    EXPECT_EQ(back.x2, 870);
    EXPECT_EQ(back.y2, 600);
    EXPECT_NEAR(back.lat1, c.lat1, kHundredthMinute);
    EXPECT_NEAR(back.lon1, c.lon1, kHundredthMinute);
    EXPECT_NEAR(back.lat2, c.lat2, kHundredthMinute);
    EXPECT_NEAR(back.lon2, c.lon2, kHundredthMinute);
    // The written hemisphere survives even within a degree of the equator or meridian.
    EXPECT_EQ(back.lat1 < 0, c.lat1 < 0);
    EXPECT_EQ(back.lon1 < 0, c.lon1 < 0);
    EXPECT_EQ(back.lat2 < 0, c.lat2 < 0);
    EXPECT_EQ(back.lon2 < 0, c.lon2 < 0);

    // Nothing but the description is left in the directory.
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"harbour.des"});
}

INSTANTIATE_TEST_SUITE_P(Positions, CalibrationRoundTrip, ::testing::ValuesIn(kRoundTrips));

TEST(CalibrationFile, KeepsThePermissionsOfTheDescription)
{
    TempDir dir;
    const std::string path = dir.file("m.des");
    write_file(path, "t\nm\n\n\n\n\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    LinearCalibration cal;
    ASSERT_TRUE(write_calibration_file(path, sample_description(), cal));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(path).substr(0, 17), "Harbour approach\n");
}

TEST(CalibrationFile, UnwritablePlaceFailsAndLeavesNothing)
{
    TempDir dir;
    // The description's directory is gone: nothing can be written there.
    const std::string path = dir.file("missing/m.des");
    LinearCalibration cal;
    EXPECT_FALSE(write_calibration_file(path, sample_description(), cal));
    EXPECT_TRUE(dir_entries(dir.path()).empty());

    // A description that is a directory is never replaced.
    const std::string sub = dir.file("d.des");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    EXPECT_FALSE(write_calibration_file(sub, sample_description(), cal));
    struct stat st {};
    ASSERT_EQ(stat(sub.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"d.des"});
}
