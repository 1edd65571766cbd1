// The ellipsoid and datum tables, row by row where the rows are named, and the rules that
// hold for every row; then the choice of the datum the projections use.
#include "base/settings_keys.h"
#include "geo/datum.h"
#include "geo/datum_setting.h"
#include "geo/datum_shift.h"
#include "geo/utm.h"

#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

struct DatumRow {
    int index;
    const char *name;
    int ellipsoid;
    int dx, dy, dz;
};

const DatumRow kDatumRows[] = {
    {0, "Adindan", 5, -162, -12, 206},
    {6, "Ascension Island \xD5" "58", 14, -207, 107, 52},
    {8, "Astro Beacon \xD2" "E\xD3", 14, 145, 75, -272},
    {21, "CH-1903", 3, 674, 15, 405},
    {61, "NAD27 CONUS", 4, -8, 160, 176},
    {66, "NAD83", 11, 0, 0, 0},
    {75, "Ord Srvy Grt Britn", 0, 375, -111, 431},
    {83, "Reunion", 14, 94, -948, -1262},
    {89, "Schwarzeck", 21, 616, 97, -251},
    {95, "Tokyo", 3, -128, 481, 664},
    {98, "Wake-Eniwetok \xD5" "60", 13, 101, 52, -39},
    {99, "WGS 72", 19, 0, 0, 5},
    {100, "WGS 84", 20, 0, 0, 0},
    {101, "Zanderij", 14, -265, 120, -358},
};

TEST(Datum, NamedRows)
{
    for (const auto &r : kDatumRows) {
        const Datum &d = kDatums[r.index];
        EXPECT_STREQ(d.name, r.name) << r.index;
        EXPECT_EQ(d.ellipsoid, r.ellipsoid) << r.index;
        EXPECT_EQ(DatumEllipsoid(r.index), r.ellipsoid) << r.index;
        EXPECT_EQ(d.dx, r.dx) << r.index;
        EXPECT_EQ(d.dy, r.dy) << r.index;
        EXPECT_EQ(d.dz, r.dz) << r.index;
    }
}

struct EllipsoidRow {
    int index;
    const char *name;
    double a, invf;
    double e2;   // the published first eccentricity squared, NAN where none is used
};

const EllipsoidRow kEllipsoidRows[] = {
    {0, "Airy 1830", 6377563.396, 299.3249646, NAN},
    {3, "Bessel 1841", 6377397.155, 299.1528128, 0.006674372231},
    {4, "Clarke 1866", 6378206.4, 294.9786982, 0.006768657997},
    {5, "Clarke 1880", 6378249.145, 293.465, NAN},
    {11, "GRS 80", 6378137, 298.257222101, 0.00669438002290},
    {14, "International 1924", 6378388, 297.0, 0.00672267002},
    {19, "WGS 72", 6378135, 298.26, 0.006694317778},
    {20, "WGS 84", 6378137, 298.257223563, 0.00669437999014},
    {22, "Everest (India 1956)", 6377301.243, 300.8017, NAN},
};

TEST(Ellipsoid, NamedRowsAndParameters)
{
    for (const auto &r : kEllipsoidRows) {
        const Ellipsoid &el = kEllipsoids[r.index];
        EXPECT_STREQ(el.name, r.name);
        EXPECT_EQ(el.a, r.a) << r.name;
        EXPECT_EQ(el.invf, r.invf) << r.name;
        double a, e2;
        EllipsoidParameters(r.index, &a, &e2);
        EXPECT_EQ(a, r.a) << r.name;
        if (!std::isnan(r.e2)) {
            EXPECT_NEAR(e2, r.e2, 1e-11) << r.name;
        }
    }
}

TEST(Datum, EveryRowIsUsable)
{
    for (int i = 0; i < kDatumCount; ++i) {
        const Datum &d = kDatums[i];
        ASSERT_NE(d.name, nullptr);
        EXPECT_GT(std::strlen(d.name), 0u) << i;
        EXPECT_GE(d.ellipsoid, 0) << d.name;
        EXPECT_LT(d.ellipsoid, kEllipsoidCount) << d.name;
        // Names are single-byte texts; the only bytes above 0x7F are the apostrophe
        // stand-in 0xD5 and the quotes 0xD2/0xD3 of one name.
        for (const char *p = d.name; *p; ++p) {
            const unsigned char b = static_cast<unsigned char>(*p);
            if (b >= 0x80) {
                EXPECT_TRUE(b == 0xD5 || b == 0xD2 || b == 0xD3) << d.name;
            }
        }
        for (int j = 0; j < i; ++j) {
            EXPECT_STRNE(kDatums[j].name, d.name);
        }
    }
    for (int i = 0; i < kEllipsoidCount; ++i) {
        EXPECT_GT(kEllipsoids[i].a, 6377000.0) << kEllipsoids[i].name;
        EXPECT_LT(kEllipsoids[i].a, 6378400.0) << kEllipsoids[i].name;
        EXPECT_GT(kEllipsoids[i].invf, 290.0) << kEllipsoids[i].name;
        EXPECT_LT(kEllipsoids[i].invf, 301.0) << kEllipsoids[i].name;
    }
}

// The datum in use comes from the [Maps] "datum" preference; a value outside the table
// (a hand-edited profile) falls back to WGS 84 rather than reading past the table.
TEST(Datum, SelectionFallsBackToWgs84)
{
    EXPECT_EQ(SettingDefaultInt(settings::kDatum), kDatumWgs84);   // before start-up chose one
    struct {
        int asked, used;
    } rows[] = {{95, 95}, {0, 0}, {101, 101}, {102, 100}, {-1, 100}, {32767, 100}, {61, 61}};
    for (const auto &r : rows) {
        EXPECT_EQ(DatumIndexOrWgs84(r.asked), r.used) << r.asked;
        const GridEllipsoid g = GridEllipsoidOfDatum(r.asked);
        EXPECT_EQ(g.a, kEllipsoids[kDatums[r.used].ellipsoid].a);
        EXPECT_EQ(g.invf, kEllipsoids[kDatums[r.used].ellipsoid].invf);
    }
    EXPECT_EQ(DatumEllipsoid(-5), kEllipsoidWgs84);
    EXPECT_EQ(DatumEllipsoid(kDatumCount), kEllipsoidWgs84);
    for (int bad : {-1, kEllipsoidCount, 1000}) {
        EXPECT_EQ(EllipsoidIndexOrWgs84(bad), kEllipsoidWgs84);
        double a, e2;
        EllipsoidParameters(bad, &a, &e2);
        EXPECT_EQ(a, 6378137.0);
    }
    EXPECT_EQ(EllipsoidIndexOrWgs84(22), 22);
    EXPECT_EQ(DatumIndexOrWgs84(0), 0);
}

// Choosing "Tokyo" in the preferences selects its ellipsoid, Bessel 1841.
TEST(Datum, ChoosingADatumNamesItsEllipsoid)
{
    EXPECT_STREQ(kEllipsoids[DatumEllipsoid(95)].name, "Bessel 1841");
    EXPECT_STREQ(kEllipsoids[DatumEllipsoid(100)].name, "WGS 84");
}

// The datum and ellipsoid the viewer starts with, from the [Maps] keys of the profile.
TEST(DatumSetting, DatumAndEllipsoidFromTheProfile)
{
    struct Case {
        const char *maps;   // lines of [Maps]
        int datum, ellipsoid;
    };
    const Case cases[] = {
        {"", kDatumWgs84, kEllipsoidWgs84},
        {"datum=61\n", 61, 4},                    // no ellipsoid written: the datum's own
        {"datum=61\nellipsoid=4\n", 61, 4},
        {"datum=95\nellipsoid=20\n", 95, 20},    // the ellipsoid chosen after the datum
        {"datum=100\nellipsoid=4\n", 100, 4},
        {"datum=102\nellipsoid=23\n", kDatumWgs84, kEllipsoidWgs84},   // outside the tables
        {"datum=61\nellipsoid=-1\n", 61, kEllipsoidWgs84},
        {"datum=61\nellipsoid=clarke\n", 61, 4},
    };
    zarn::test::TempDir dir;
    int n = 0;
    for (const Case &c : cases) {
        // A file of its own for each profile: the store keeps the one it read.
        const std::string ini = dir.file("zarn" + std::to_string(n++) + ".ini");
        zarn::test::write_file(ini, std::string("[Maps]\n") + c.maps);
        const int datum = DatumSetting(ini.c_str());
        EXPECT_EQ(datum, c.datum) << c.maps;
        EXPECT_EQ(EllipsoidSetting(datum, ini.c_str()), c.ellipsoid) << c.maps;
    }
}

// The shift is the datum's, on the ellipsoid given; WGS 84 on its own ellipsoid is no shift
// at all; longitudes stay within -180 .. 180 next to the 180 degree meridian (where a grid
// zone 61 would otherwise follow), and a shift and its way back meet within a decimetre.
TEST(DatumShift, WgsIsNoShiftAndTheWayBackReturns)
{
    const DatumShift wgs = MakeDatumShift(kDatumWgs84, kEllipsoidWgs84);
    EXPECT_TRUE(wgs.identity);
    double lat = 0, lon = 0;
    Wgs84ToDatum(wgs, 37.1, -76.3, &lat, &lon);
    EXPECT_EQ(lat, 37.1);
    EXPECT_EQ(lon, -76.3);
    EXPECT_FALSE(MakeDatumShift(kDatumWgs84, 4).identity);
    const DatumShift nad27 = MakeDatumShift(61, 4);
    EXPECT_EQ(nad27.dx, -8);
    EXPECT_EQ(nad27.a, 6378206.4);
    for (auto [la, lo] : {std::pair{40.7128, -74.006}, {-33.87, 151.21}, {0.0, 179.9999}, {83.9, -179.9999}}) {
        Wgs84ToDatum(nad27, la, lo, &lat, &lon);
        EXPECT_GE(lon, -180.0);
        EXPECT_LT(lon, 180.0);
        double back_lat = 0, back_lon = 0;
        DatumToWgs84(nad27, lat, lon, &back_lat, &back_lon);
        // The standard formulas are first order: there and back differ by a few centimetres.
        EXPECT_NEAR(back_lat, la, 1e-6) << la << " " << lo;
        EXPECT_NEAR(std::remainder(back_lon - lo, 360.0), 0.0, 1e-6) << la << " " << lo;
    }
}

}  // namespace
