// The status bar's position read-out and the Locate dialog's texts, as tables: each row a
// position, a display form and the exact text expected ("\xB0" is the degree-sign byte).
#include "geo/datum.h"
#include "geo/datum_shift.h"
#include "geo/distance.h"
#include "geo/locate.h"
#include "geo/readout.h"
#include "mapview/map_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const DatumGrid kWgs84 = DatumGridOfDatum(kDatumWgs84);

struct ReadoutCase {
    CoordFormat form;
    double lat, lon;
    const char *measure;   // null: no measurement running
    const char *expected;
};

// New York City (40.7128, -74.0060): cs2cs gives 583959.372 4507350.998 in zone 18 (WGS 84).
const ReadoutCase kReadoutCases[] = {
    {0, 45.504305, -122.4194, nullptr, "45\xB0" "30'15.4\"N 122\xB0" "25'09.8\"W"},
    {1, 45.504305, -122.4194, nullptr, "45\xB0" "30.258'N 122\xB0" "25.164'W"},
    {2, -45.504305, 122.4194, nullptr, "45.50431S 122.41940E"},
    // One blank before the measure text, which brings its own two leading blanks.
    {2, 1.5, 2.5, "  3.4 mi  045\xB0", "1.50000N 2.50000E   3.4 mi  045\xB0"},
    {kCoordUtm, 40.7128, -74.0060, nullptr, "583959E 4507351N Zone: 18 T"},
    // The UTM read-out puts two blanks before the measure text.
    {kCoordUtm, 40.7128, -74.0060, "  1.0 Km  090\xB0", "583959E 4507351N Zone: 18 T    1.0 Km  090\xB0"},
    // South of the equator the grid counts from the false northing.
    {kCoordUtm, -33.8688, 151.2093, nullptr, "334369E 6250948N Zone: 56 H"},
    // Beyond 84 N the polar grid.
    {kCoordUtm, 85.0, 10.0, nullptr, nullptr},
};

class Readout : public ::testing::TestWithParam<ReadoutCase> {};

}  // namespace

TEST(PixelReadout, ShowsTheMapPixel)
{
    EXPECT_STREQ(PixelReadout(120, 45).c_str(), "x=120 y=45");
    EXPECT_STREQ(PixelReadout(0, 70000).c_str(), "x=0 y=70000");
}

TEST_P(Readout, TextOfPositionInForm)
{
    const ReadoutCase &c = GetParam();
    const std::string got = PositionReadout(kWgs84, c.form, c.lat, c.lon, c.measure).c_str();
    if (c.expected) {
        EXPECT_EQ(got, c.expected);
    } else {
        // Polar positions: the zone text of the polar grid, "00 Z" north and east.
        EXPECT_NE(got.find(" Zone: 00 Z"), std::string::npos) << got;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Readout, ::testing::ValuesIn(kReadoutCases));

TEST(Readout, UtmFollowsTheSelectedDatum)
{
    // The grid values depend on the ellipsoid: NAD27 (Clarke 1866) shifts the northing.
    const std::string wgs = PositionReadout(kWgs84, kCoordUtm, 40.7128, -74.0060, nullptr).c_str();
    int nad27 = -1;
    for (int i = 0; i < kDatumCount; ++i)
        if (DatumEllipsoid(i) != kEllipsoidWgs84 && DatumEllipsoid(i) != DatumEllipsoid(kDatumWgs84)) {
            nad27 = i;
            break;
        }
    ASSERT_GE(nad27, 0);
    const std::string other =
        PositionReadout(DatumGridOfDatum(nad27), kCoordUtm, 40.7128, -74.0060, nullptr).c_str();
    EXPECT_NE(wgs, other);
}

// A GPS position is WGS 84; with NAD27 CONUS chosen the read-out is the NAD27 grid position
// of that place, which cs2cs gives as 583925.235 4507139.181 (+towgs84=-8,160,176 on Clarke
// 1866), some 210 m from the WGS 84 one. Typed back, the grid gives the WGS 84 position.
TEST(Readout, UtmOfAWgs84PositionOnAnotherDatumIsShiftedIntoIt)
{
    const DatumGrid nad27 = DatumGridOfDatum(61);
    EXPECT_STREQ(PositionReadout(nad27, kCoordUtm, 40.7128, -74.0060, nullptr).c_str(),
                 "583925E 4507139N Zone: 18 T");
    const LocateFields f = LocateFieldTexts(nad27, kCoordUtm, 40.7128, -74.0060);
    EXPECT_EQ(f.first, "583925");
    EXPECT_EQ(f.second, "4507139");
    double lat = 0, lon = 0;
    LocateParse(nad27, kCoordUtm, "583925.235", "4507139.181", "18 T", &lat, &lon);
    // Within 1 m (1e-5 degrees is about 1 m of latitude, 0.85 m of longitude here).
    EXPECT_NEAR(lat, 40.7128, 1e-5);
    EXPECT_NEAR(lon, -74.0060, 1e-5);
}

TEST(Readout, MeasureTextFromTheConversionIsAppended)
{
    // The read-out takes MeasureText's text as it is: a 1-degree step east on the equator.
    const MeasureTextBuf m = MeasureTextLatLon(0, 0, 0, 1, kUnitsMetric);
    const std::string got = PositionReadout(kWgs84, 1, 0, 1, m.c_str()).c_str();
    EXPECT_EQ(got, std::string("0\xB0" "00.000'N 1\xB0" "00.000'E ") + m.c_str());
    EXPECT_NE(got.find("111.3 Km  090\xB0"), std::string::npos) << got;
}

TEST(Locate, TitlesPromptAndLabelsFollowTheForm)
{
    EXPECT_STREQ(LocateTitle(0), "Locate by Latitude/Longitude");
    EXPECT_STREQ(LocateTitle(2), "Locate by Latitude/Longitude");
    EXPECT_STREQ(LocateTitle(kCoordUtm), "Locate by UTM");
    EXPECT_EQ(LocatePrompt(0), "Enter as ddd\xB0mm'ss.s\" (0)");
    EXPECT_EQ(LocatePrompt(1), "Enter as ddd\xB0mm.mmm' (1)");
    EXPECT_EQ(LocatePrompt(2), "Enter as ddd.ddddd (2)");
    EXPECT_EQ(LocatePrompt(3), "Enter as UTM (3)");
    // A damaged profile's form is shown in the form its texts use, with its own number.
    EXPECT_EQ(LocatePrompt(7), "Enter as ddd\xB0mm.mmm' (7)");
    EXPECT_EQ(LocatePrompt(-1), "Enter as ddd\xB0mm.mmm' (-1)");
    EXPECT_STREQ(LocateFirstLabel(1), "Latitude:");
    EXPECT_STREQ(LocateSecondLabel(1), "Longitude:");
    EXPECT_STREQ(LocateFirstLabel(kCoordUtm), "Easting:");
    EXPECT_STREQ(LocateSecondLabel(kCoordUtm), "Northing:");
}

TEST(Locate, FieldTextsOfUtmAreWholeMetresAndZone)
{
    const LocateFields f = LocateFieldTexts(kWgs84, kCoordUtm, 40.7128, -74.0060);
    EXPECT_EQ(f.first, "583959");
    EXPECT_EQ(f.second, "4507351");
    EXPECT_EQ(f.zone, "18 T");
    const LocateFields g = LocateFieldTexts(kWgs84, 0, -45.504305, -122.4194);
    EXPECT_EQ(g.first, "45\xB0" "30'15.4\"S");
    EXPECT_EQ(g.second, "122\xB0" "25'09.8\"W");
    EXPECT_EQ(g.zone, "");
}

// What the dialog fills in reads back to the position, to the precision of the form.
struct RoundTripCase {
    CoordFormat form;
    double lat, lon;
    double tolerance;   // degrees
};
const RoundTripCase kRoundTrips[] = {
    {0, 45.504305, -122.4194, 0.1 / 3600},
    {1, -33.8688, 151.2093, 0.001 / 60},
    {2, 0.000004, -0.25, 0.000005},
    {kCoordUtm, 40.7128, -74.0060, 1e-5},       // whole metres
    {kCoordUtm, -33.8688, 151.2093, 1e-5},      // southern band letter
    {kCoordUtm, 86.5, -40.0, 2e-4},             // polar grid: a metre is more longitude
};

class LocateRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LocateRoundTrip, FieldsReadBackToThePosition)
{
    const RoundTripCase &c = GetParam();
    const LocateFields f = LocateFieldTexts(kWgs84, c.form, c.lat, c.lon);
    double lat = 99, lon = 99;
    LocateParse(kWgs84, c.form, f.first.c_str(), f.second.c_str(), f.zone.c_str(), &lat, &lon);
    EXPECT_NEAR(lat, c.lat, c.tolerance) << f.first << " | " << f.second << " | " << f.zone;
    EXPECT_NEAR(lon, c.lon, c.tolerance) << f.first << " | " << f.second << " | " << f.zone;
}

INSTANTIATE_TEST_SUITE_P(Forms, LocateRoundTrip, ::testing::ValuesIn(kRoundTrips));

TEST(Locate, UnreadableFieldsAreRefusedAndChangeNothing)
{
    double lat = 9, lon = 9;
    EXPECT_FALSE(LocateParse(kWgs84, 1, "abc", "", nullptr, &lat, &lon));
    EXPECT_FALSE(LocateParse(kWgs84, 1, "37 05 N", "91,35.1 W", nullptr, &lat, &lon));
    EXPECT_EQ(lat, 9);
    EXPECT_EQ(lon, 9);
    // Blanks as separators and a hemisphere letter after the seconds.
    EXPECT_TRUE(LocateParse(kWgs84, 0, "45 30 15.4 S", "122 25 9.8 W", nullptr, &lat, &lon));
    EXPECT_NEAR(lat, -(45 + 30 / 60.0 + 15.4 / 3600), 1e-9);
    EXPECT_NEAR(lon, -(122 + 25 / 60.0 + 9.8 / 3600), 1e-9);
}

TEST(Locate, OffViewAtEveryEdgeExceptOnViewsThatShowAnyPosition)
{
    struct Case {
        int x, y;
        bool off;
    };
    const Case cases[] = {{0, 0, false},  {599, 299, false}, {-1, 10, true},  {10, -1, true},
                          {600, 10, true}, {10, 300, true},  {-32768, 32767, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(LocateOffView(false, c.x, c.y, 600, 300), c.off) << c.x << "," << c.y;
        EXPECT_FALSE(LocateOffView(true, c.x, c.y, 600, 300)) << c.x << "," << c.y;
    }
}
