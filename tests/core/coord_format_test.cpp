// Coordinate texts, as tables in the manner of PROJ's gie files: each row is an input, the
// exact text or value expected and, for parsing, a tolerance; the round-trip tests read
// every text back. Texts are 8-bit: "\xB0" is the single degree-sign byte.
#include "geo/coord_format.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

using zarn::test::run;

namespace {

enum Kind { Lat, Lon, LatCompact, LonCompact };

struct FormatCase {
    Kind kind;
    CoordFormat form;   // ignored by the compact forms
    double degrees;
    const char *expected;
};

std::string format(const FormatCase &c)
{
    switch (c.kind) {
    case Lat: return FormatLatitude(c.form, c.degrees).c_str();
    case Lon: return FormatLongitude(c.form, c.degrees).c_str();
    case LatCompact: return FormatLatitudeCompact(c.degrees).c_str();
    case LonCompact: return FormatLongitudeCompact(c.degrees).c_str();
    }
    return {};
}

const FormatCase kFormatCases[] = {
    // The three display forms of the same latitude, north and south.
    {Lat, 0, 45.504305, "45\xB0" "30'15.4\"N"},
    {Lat, 1, 45.504305, "45\xB0" "30.258'N"},
    {Lat, 2, 45.504305, "45.50431N"},
    {Lat, 0, -45.504305, "45\xB0" "30'15.4\"S"},
    {Lat, 1, -45.504305, "45\xB0" "30.258'S"},
    {Lat, 2, -45.504305, "45.50431S"},
    {LatCompact, 0, 45.504305, "453025N"},
    {LatCompact, 0, -45.504305, "453025S"},
    // Longitudes: three-digit compact degrees, E/W.
    {Lon, 0, -122.4194, "122\xB0" "25'09.8\"W"},
    {LonCompact, 0, -122.4194, "1222516W"},
    {Lon, 1, 3.0, "3\xB0" "00.000'E"},
    // Zero is north and east.
    {Lat, 0, 0.0, "0\xB0" "00'00.0\"N"},
    {Lon, 1, 0.0, "0\xB0" "00.000'E"},
    {Lat, 2, -0.0, "0.00000N"},
    // UTM and unknown forms write latitude/longitude texts as degrees and decimal minutes.
    {Lat, 3, 45.504305, "45\xB0" "30.258'N"},
    // 122.4194 - 122 is 0.41939999999999600 in binary, a hair below 25.164': still 25.164'.
    {Lon, 7, -122.4194, "122\xB0" "25.164'W"},
    {Lat, -1, 45.504305, "45\xB0" "30.258'N"},
    // Truncation: never 60 minutes or seconds; only the decimal form rounds.
    {Lat, 0, 45.999999, "45\xB0" "59'59.9\"N"},
    {Lat, 1, 45.999999, "45\xB0" "59.999'N"},
    {Lat, 2, 45.999999, "46.00000N"},
    {LatCompact, 0, 45.999999, "455999N"},
    {Lon, 0, 179.99999999, "179\xB0" "59'59.9\"E"},
    // The compact letter follows the sign also within a degree of zero.
    {LatCompact, 0, -0.25, "001500S"},
    {LonCompact, 0, -0.25, "0001500W"},
    {LonCompact, 0, 0.0, "0000000E"},
    // Out-of-range values are formatted as they are.
    {Lat, 0, 123.5, "123\xB0" "30'00.0\"N"},
    {Lon, 1, -400.25, "400\xB0" "15.000'W"},
    {Lat, 0, 5e9, "5000000000\xB0" "00'00.0\"N"},
};

TEST(CoordFormat, FormatTable)
{
    for (const auto &c : kFormatCases)
        EXPECT_EQ(format(c), c.expected) << "kind " << c.kind << " form " << c.form << " value "
                                         << c.degrees;
}

TEST(CoordFormat, LabelsUseTheDegreeByte)
{
    EXPECT_STREQ(kCoordFormatLabels[0], "ddd\xB0mm'ss.s\"");
    EXPECT_STREQ(kCoordFormatLabels[1], "ddd\xB0mm.mmm'");
    EXPECT_STREQ(kCoordFormatLabels[2], "ddd.ddddd");
    EXPECT_STREQ(kCoordFormatLabels[3], "UTM");
}

struct ParseCase {
    CoordFormat form;
    const char *text;
    double expected;
    double tolerance;
};

constexpr double kExact = 1e-12;
constexpr double k45_30_15_5 = 45 + 30 / 60.0 + 15.5 / 3600.0;

const ParseCase kParseCases[] = {
    // Degrees, minutes, seconds: the sign from a minus or from S/W in the last run.
    {0, "45\xB0" "30'15.5\"S", -k45_30_15_5, kExact},
    {0, "-45\xB0" "30'15.5\"", -k45_30_15_5, kExact},
    {0, "45 30 15.5", k45_30_15_5, kExact},
    {0, "45 30 15.5 N", k45_30_15_5, kExact},
    {0, "45 30 15.5 w", -k45_30_15_5, kExact},
    {0, "  45\xB0 30' 15.5\" W", -k45_30_15_5, kExact},
    // A hemisphere letter counts after any number (the table below has more).
    {0, "45S", -45.0, kExact},
    {0, "45\xB0" "30'S", -45.5, kExact},
    {0, "45\xB0" "30'", 45.5, kExact},
    {0, "0\xB0" "30'00.0\"S", -0.5, kExact},
    // A minus on zero degrees keeps its sign.
    {0, "-0\xB0" "30'00.0\"", -0.5, kExact},
    {1, "-0\xB0" "30.000'", -0.5, kExact},
    // Degrees and decimal minutes.
    {1, "45\xB0" "30.258'N", 45 + 30.258 / 60, kExact},
    {1, "45\xB0" "30.258'S", -(45 + 30.258 / 60), kExact},
    {1, "45\xB0" "30'", 45.5, kExact},
    {1, "45 30.5 W", -(45 + 30.5 / 60), kExact},
    {1, "45\xB0" "30.5'x S", 45 + 30.5 / 60, kExact},
    // Decimal degrees: the letters written after the number give the sign.
    {2, "45.50431S", -45.50431, kExact},
    {2, "-45.5", -45.5, kExact},
    {2, "45.5 W", -45.5, kExact},
    {2, "45.5\xB0S", -45.5, kExact},
    {2, "45.5 East", 45.5, kExact},
    {2, "  12.25N", 12.25, kExact},
    // No number at the start: 0 in every form, without a message.
    {0, "N45", 0.0, 0.0},
    {1, "", 0.0, 0.0},
    {2, "abc", 0.0, 0.0},
    {2, "nan", 0.0, 0.0},
    {2, "inf", 0.0, 0.0},
    {2, "0x1p4", 0.0, 0.0},
    // Numbers too large for their field saturate or stop the scan; nothing overflows.
    {2, "1e999", 0.0, 0.0},
    {0, "99999999999999999999", 2147483647.0, 0.0},
    {1, "12\xB0" "1e999'", 12.0, 0.0},
};

TEST(CoordFormat, ParseTable)
{
    for (const auto &c : kParseCases) {
        const double v = ParseCoordinate(c.form, c.text).value();
        EXPECT_NEAR(v, c.expected, c.tolerance) << "form " << c.form << " text '" << c.text << "'";
    }
}

// Where a user stops typing, a hemisphere letter says which side: after the degrees, the
// minutes or the seconds alike, and minutes typed with a fraction count whole. The Locate
// dialog (and the calibration points typed into it) reads its fields with these parsers.
struct HemisphereCase {
    CoordFormat form;
    const char *text;
    double expected;
};

constexpr double k76_18 = 76 + 18 / 60.0;
constexpr double k37_05 = 37 + 5 / 60.0;

const HemisphereCase kHemisphereCases[] = {
    {0, "37 05 N", k37_05},
    {0, "76 18 W", -k76_18},
    {0, "76 18.5 W", -(76 + 18.5 / 60)},
    {0, "76 18.5", 76 + 18.5 / 60},
    {0, "76\xB0" "18.5'W", -(76 + 18.5 / 60)},
    {0, "76\xB0" "18'W", -k76_18},
    {0, "76\xB0" "18' w", -k76_18},
    {0, "76 18 30 W", -(76 + 18 / 60.0 + 30 / 3600.0)},
    {0, "76 W", -76.0},
    {0, "76\xB0W", -76.0},
    {0, "76\xB0 w", -76.0},
    {0, "37 05 S", -k37_05},
    {0, "37 s", -37.0},
    {0, "37 05 E", k37_05},
    {0, "37 E", 37.0},
    {0, "0 30 S", -0.5},
    {0, "-76 18 W", -k76_18},   // a minus and a W are both west, not east again
    {0, "76.5 W", -76.5},         // degrees with a fraction count whole too
    {0, "76.5", 76.5},
    {0, "-76.5", -76.5},
    {1, "76.25\xB0 S", -76.25},
    {1, "37 05 N", k37_05},
    {1, "76 18 W", -k76_18},
    {1, "76 18.5 W", -(76 + 18.5 / 60)},
    {1, "76 W", -76.0},
    {1, "76\xB0 s", -76.0},
    {1, "76\xB0" "18.5'W", -(76 + 18.5 / 60)},
};

// The strict reader refuses what it cannot read whole: a decimal comma is no silent 91
// degrees east, a word no 0, a letter of the other axis no position.
TEST(CoordFormat, StrictReaderRefusesWhatItCannotRead)
{
    struct Row {
        CoordFormat form;
        const char *text;
        double limit;
        bool ok;
        double want;
    } rows[] = {
        {kCoordDm, "91,35.1 W", 180, false, 0},
        {kCoordDm, "91 35.1 W", 180, true, -(91 + 35.1 / 60)},
        {kCoordDm, "abc", 180, false, 0},
        {kCoordDeg, "abc", 180, false, 0},
        {kCoordDeg, "", 90, false, 0},
        {kCoordDeg, "  ", 90, false, 0},
        {kCoordDeg, "91", 90, false, 0},
        {kCoordDeg, "-76.3", 180, true, -76.3},
        {kCoordDeg, "76.3 W ", 180, true, -76.3},
        {kCoordDeg, "-76.3 E", 180, false, 0},   // a minus sign and an east letter
        {kCoordDeg, "45.5 N", 180, false, 0},    // a latitude's letter on a longitude
        {kCoordDms, "37 05 N", 90, true, 37 + 5 / 60.0},
        {kCoordDms, "37 75 N", 90, false, 0},    // 75 minutes
        {kCoordDms, "37 05 30 N x", 90, false, 0},
        {kCoordDms, "76\xB0" "18'30\"W", 180, true, -(76 + 18 / 60.0 + 30 / 3600.0)},
    };
    for (const Row &r : rows) {
        double v = 1234;
        EXPECT_EQ(ReadCoordinate(r.form, r.text, r.limit, &v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_NEAR(v, r.want, 1e-9) << r.text;
        } else {
            EXPECT_EQ(v, 1234) << r.text;
        }
    }
}

TEST(CoordFormat, HemisphereLetterAfterAnyNumber)
{
    for (const auto &c : kHemisphereCases)
        EXPECT_NEAR(ParseCoordinate(c.form, c.text).value(), c.expected, kExact)
            << "form " << c.form << " text '" << c.text << "'";
}

// Exact values show as themselves in every form: a value that is a whole unit of the last
// digit, but stored a hair below it in binary (76.3 is 76.29999999999999716), shows that unit;
// one truly below it still shows the unit below (the forms truncate, never round up).
const FormatCase kRoundingCases[] = {
    {Lon, 0, -76.3, "76\xB0" "18'00.0\"W"},
    {Lon, 1, -76.3, "76\xB0" "18.000'W"},
    {Lon, 2, -76.3, "76.30000W"},
    {LonCompact, 0, -76.3, "0761800W"},
    {Lat, 0, 0.5 / 60, "0\xB0" "00'30.0\"N"},
    {Lat, 1, 0.5 / 60, "0\xB0" "00.500'N"},
    {Lat, 2, 0.5 / 60, "0.00833N"},
    {LatCompact, 0, 0.5 / 60, "000050N"},
    {LonCompact, 0, -0.5 / 60, "0000050W"},
    // 1e-10 degrees below a unit is that unit; 1e-8 below is the unit before it.
    {Lat, 1, 45.5 - 1e-10, "45\xB0" "30.000'N"},
    {Lat, 1, 45.5 - 1e-8, "45\xB0" "29.999'N"},
    {Lat, 1, -(45.5 - 1e-10), "45\xB0" "30.000'S"},
    {Lat, 0, 45 + 15.4 / 3600 - 1e-10, "45\xB0" "00'15.4\"N"},
    {Lat, 0, 45 + 15.4 / 3600 - 1e-8, "45\xB0" "00'15.3\"N"},
    {LatCompact, 0, 45 + 30.26 / 60 - 1e-10, "453026N"},
    {LatCompact, 0, 45 + 30.26 / 60 - 1e-8, "453025N"},
    // A whole degree carries: never 60 minutes or seconds.
    {Lat, 0, 46 - 1e-10, "46\xB0" "00'00.0\"N"},
    {Lat, 1, 46 - 1e-10, "46\xB0" "00.000'N"},
    {Lat, 2, 46 - 1e-10, "46.00000N"},
    {LatCompact, 0, 46 - 1e-10, "460000N"},
    {LonCompact, 0, -(180 - 5e-11), "1800000W"},
    {Lon, 1, 180 - 5e-11, "180\xB0" "00.000'E"},
};

TEST(CoordFormat, RoundingToThePrecisionShown)
{
    for (const auto &c : kRoundingCases)
        EXPECT_EQ(format(c), c.expected) << "kind " << c.kind << " form " << c.form << " value "
                                         << c.degrees;
}

// Typed positions show again as they were typed: every whole minute of longitude in forms 0,
// 1 and compact, and across the degree 179 (where a double has the fewest bits to spare)
// every tenth of a second, every thousandth and every hundredth of a minute.
TEST(CoordFormat, TypedValuesShowAsTyped)
{
    char typed[64], shown[64];
    for (int d = 0; d <= 180; ++d) {
        for (int m = d == 0 ? 1 : 0; m < 60 && (d < 180 || m == 0); ++m) {   // 0 is east
            std::snprintf(typed, sizeof typed, "%d %d W", d, m);
            const double v = ParseCoordinate(1, typed).value();
            std::snprintf(shown, sizeof shown, "%d\xB0%02d.000'W", d, m);
            ASSERT_EQ(std::string(FormatLongitude(1, v).c_str()), shown) << typed;
            std::snprintf(shown, sizeof shown, "%d\xB0%02d'00.0\"W", d, m);
            ASSERT_EQ(std::string(FormatLongitude(0, v).c_str()), shown) << typed;
            std::snprintf(shown, sizeof shown, "%03d%02d00W", d, m);
            ASSERT_EQ(std::string(FormatLongitudeCompact(v).c_str()), shown) << typed;
        }
    }
    for (int t = 0; t < 36000; ++t) {
        std::snprintf(typed, sizeof typed, "179 %d %d.%d W", t / 600, t % 600 / 10, t % 10);
        std::snprintf(shown, sizeof shown, "179\xB0%02d'%02d.%d\"W", t / 600, t % 600 / 10, t % 10);
        ASSERT_EQ(std::string(FormatLongitude(0, ParseCoordinate(0, typed).value()).c_str()), shown) << typed;
    }
    for (int t = 0; t < 60000; ++t) {
        std::snprintf(typed, sizeof typed, "179 %d.%03d E", t / 1000, t % 1000);
        std::snprintf(shown, sizeof shown, "179\xB0%02d.%03d'E", t / 1000, t % 1000);
        ASSERT_EQ(std::string(FormatLongitude(1, ParseCoordinate(1, typed).value()).c_str()), shown) << typed;
    }
    for (int t = 0; t < 6000; ++t) {
        std::snprintf(typed, sizeof typed, "179 %d.%02d W", t / 100, t % 100);
        std::snprintf(shown, sizeof shown, "179%02d%02dW", t / 100, t % 100);
        ASSERT_EQ(std::string(FormatLongitudeCompact(ParseCoordinate(1, typed).value()).c_str()), shown) << typed;
    }
}

TEST(CoordFormat, UtmAndUnknownFormsHaveNoParser)
{
    for (CoordFormat form : {3, 4, -1}) {
        const Result<double> v = ParseCoordinate(form, "45.5");
        ASSERT_FALSE(v) << form;   // no value: 0 would be a coordinate
        EXPECT_EQ(v.failure().message, "Illegal Conversion attempt!\nPlease report.\n");
    }
    const Result<double> v = ParseCoordinate(2, "45.5");
    ASSERT_TRUE(v);
    EXPECT_EQ(v.value(), 45.5);
}

// Every text of forms 0, 1 and 2 reads back to the value it shows: never above the true
// magnitude and less than one unit of the last digit below it (half a unit for the
// rounded decimal form), with the sign restored.
TEST(CoordFormat, RoundTripOfRandomPositions)
{
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> any(-180.0, 180.0);
    const double unit[3] = {1 / 36000.0, 1 / 60000.0, 0.000005};
    for (int i = 0; i < 20000; ++i) {
        // Whole minutes and seconds too, where truncation meets binary fractions.
        double v = any(rng);
        if (i % 4 == 1)
            v = std::trunc(v * 60) / 60;
        if (i % 4 == 2)
            v = std::trunc(v * 3600) / 3600;
        for (CoordFormat form : {0, 1, 2}) {
            for (bool lat : {true, false}) {
                const std::string text =
                    lat ? FormatLatitude(form, v).c_str() : FormatLongitude(form, v).c_str();
                const double back = ParseCoordinate(form, text.c_str()).value();
                const double err = std::fabs(v) - std::fabs(back);
                if (form == 2) {
                    ASSERT_LE(std::fabs(err), unit[2] + 1e-12) << text;
                } else {
                    ASSERT_TRUE(err > -1e-9 && err < unit[form] + 1e-9) << v << " -> " << text;
                }
                if (back != 0) {
                    ASSERT_EQ(std::signbit(back), std::signbit(v)) << v << " -> " << text;
                }
            }
        }
    }
}

// Typed text of any length never runs past a buffer (checked under the sanitizers).
TEST(CoordFormat, LongTypedTextIsReadSafely)
{
    std::string text = "45" + std::string(100000, ' ') + "\xB0" + std::string(5000, '\xB0') +
                       "30" + std::string(5000, '\'') + "15" + std::string(50000, 'S');
    EXPECT_NEAR(ParseCoordinate(0, text.c_str()).value(), -(45 + 30 / 60.0 + 15 / 3600.0), kExact);
    std::string digits(100000, '9');
    EXPECT_EQ(ParseCoordinate(1, digits.c_str()).value(), 2147483647.0);
    EXPECT_EQ(ParseCoordinate(2, digits.c_str()).value(), 0.0);   // beyond any double
}

// zarn-tool coord: the same texts on the command line.
TEST(CoordTool, FormatAndParse)
{
    // The 8-bit texts as the viewer has them, in the C locale.
    auto r = run({"env", "LC_ALL=C", ZARN_TOOL_BIN, "coord", "format", "0", "-45.504305", "-122.4194"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "45\xB0" "30'15.4\"S 122\xB0" "25'09.8\"W\n");
    r = run({ZARN_TOOL_BIN, "coord", "format", "--utf8", "1", "45.504305", "3"});
    EXPECT_EQ(r.out, "45\xC2\xB0" "30.258'N 3\xC2\xB0" "00.000'E\n");
    r = run({ZARN_TOOL_BIN, "coord", "format", "compact", "45.504305", "-122.4194"});
    EXPECT_EQ(r.out, "453025N 1222516W\n");
    // Typed with the 8-bit degree sign or its UTF-8 spelling.
    for (const char *text : {"45\xB0" "30'15.5\"S", "45\xC2\xB0" "30'15.5\"S"}) {
        r = run({ZARN_TOOL_BIN, "coord", "parse", "0", text});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "-45.504305556\n");
    }
}

// The degree sign follows the locale: UTF-8 where the locale's character set is UTF-8, the
// viewer's own 8-bit byte elsewhere (and --utf8 asks for UTF-8 anywhere).
TEST(CoordTool, DegreeSignFollowsTheLocale)
{
    struct Case {
        std::vector<std::string> env;
        const char *expected;
    };
    const Case cases[] = {
        {{"LC_ALL=C.UTF-8"}, "37\xC2\xB0" "06.000'N 76\xC2\xB0" "18.000'W\n"},
        {{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"}, "37\xC2\xB0" "06.000'N 76\xC2\xB0" "18.000'W\n"},
        {{"LC_ALL=C"}, "37\xB0" "06.000'N 76\xB0" "18.000'W\n"},
        {{"LC_ALL=", "LC_CTYPE=", "LANG="}, "37\xB0" "06.000'N 76\xB0" "18.000'W\n"},
        // A UTF-8 locale that is not installed still names what the terminal shows.
        {{"LC_ALL=xx_YY.UTF-8"}, "37\xC2\xB0" "06.000'N 76\xC2\xB0" "18.000'W\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {"env"};
        argv.insert(argv.end(), c.env.begin(), c.env.end());
        for (const char *a : {ZARN_TOOL_BIN, "coord", "format", "1", "37.1", "-76.3"})
            argv.push_back(a);
        const auto r = run(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected) << c.env.front();
    }
    const auto r = run({"env", "LC_ALL=C", ZARN_TOOL_BIN, "coord", "format", "--utf8", "0", "0.5", "0"});
    EXPECT_EQ(r.out, "0\xC2\xB0" "30'00.0\"N 0\xC2\xB0" "00'00.0\"E\n");
}

// What the user typed at the command line.
TEST(CoordTool, ParsesHemisphereAfterMinutes)
{
    for (auto [text, expected] : {std::pair{"76 18 W", "-76.300000000\n"}, {"76 18.5 W", "-76.308333333\n"},
                                  {"37 05 N", "37.083333333\n"}}) {
        const auto r = run({ZARN_TOOL_BIN, "coord", "parse", "0", text});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, expected) << text;
    }
}

TEST(CoordTool, BadInputIsRefused)
{
    struct Bad {
        std::vector<std::string> args;
        const char *message;
    };
    const Bad cases[] = {
        {{"format", "5", "1", "2"}, "FORM must be"},
        {{"format", "0", "north", "2"}, "LAT and LON must be"},
        {{"format", "0", "1"}, "format needs"},
        {{"parse", "1", "N45"}, "must start with a number"},
        {{"parse", "3", "18 T"}, "Illegal Conversion attempt!"},
        {{"convert"}, "format or parse expected"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {ZARN_TOOL_BIN, "coord"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = run(argv);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
