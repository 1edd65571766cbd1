// Geo-referencing: REF fits of each order, their failures, the linear calibration and the
// calibration lines of map descriptions.
#include "raster/georef.h"
#include "raster/kap_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A Mercator chart of a 13000 x 6000 pixel area near Cape Hatteras, with a slight rotation:
// a smooth, non-linear mapping that a cubic fits to well under a pixel.
constexpr double kPi = 3.14159265358979323846;

// Serves as the ground truth of these tests: it turns a pixel into the position the fits are
// expected to reproduce. Longitude is linear in the rotated column at 12000 pixels per degree,
// while latitude goes through the Mercator formula and so is curved in the row. Pixel (0, 0) gives
// 36.3 N, 76.5 W. Latitude is written first, the reverse of the order fit_eval uses.
void chart_latlon(double x, double y, double *lat, double *lon)
{
    const double r = 0.01;   // rotation, radians
    const double xr = x * std::cos(r) - y * std::sin(r);
    const double yr = x * std::sin(r) + y * std::cos(r);
    *lon = -76.5 + xr / 12000.0;
    // The Mercator ordinate is ln(tan(pi/4 + lat/2)); dividing by 360 instead of 180 takes the
    // half angle and the conversion to radians in one step.
    const double merc0 = std::log(std::tan(kPi / 4 + 36.3 * kPi / 360));
    // Rows grow downwards, so yr is subtracted and latitude falls with it. The offset is in
    // degrees at 12000 pixels each and has to become radians before it joins merc0.
    const double merc = merc0 - yr / 12000.0 * kPi / 180;
    *lat = (2 * std::atan(std::exp(merc)) - kPi / 2) * 180 / kPi;
}

// Builds a fit from pixels alone, taking each position from chart_latlon. Points are appended at
// f.count, which has to start at zero, and the list must fit the arrays of GeoFit. The return
// value of fit_refs is dropped because callers read f.status and f.order, also for fits that are
// meant to fail.
GeoFit fit_of(const std::vector<std::pair<double, double>> &pixels)
{
    GeoFit f;
    for (const auto &[x, y] : pixels) {
        f.x[f.count] = x;
        f.y[f.count] = y;
        chart_latlon(x, y, &f.latitude[f.count], &f.longitude[f.count]);
        ++f.count;
    }
    fit_refs(f);
    return f;
}

// Largest distance in pixels between each point and the fit's image of its position.
double worst_pixel_error(const GeoFit &f)
{
    double worst = 0;
    for (int i = 0; i < f.count; ++i) {
        double x = 0, y = 0;
        // With false the evaluation runs from position to pixel, and longitude goes in before
        // latitude because it pairs with x.
        fit_eval(f, false, f.longitude[i], f.latitude[i], &x, &y);
        worst = std::max(worst, std::hypot(x - f.x[i], y - f.y[i]));
    }
    return worst;
}

}  // namespace

struct FitCase {
    const char *name;
    std::vector<std::pair<double, double>> pixels;
    int status;
    // A failed fit is expected to report order 1, so this is compared on failing rows as well.
    int order;
    double tolerance;   // pixels, at the points; negative: not checked
};

TEST(GeoFitTable, OrderAndStatusByPoints)
{
    // The order follows from how many coefficients the points can determine: 3 for order 1, 6 for
    // order 2, 10 for order 3. With exactly that many points the polynomial passes through all of
    // them and only rounding remains, hence 1e-6 and 1e-4. With more points a residual is left:
    // four corners cannot follow the Mercator curve with a plane, so up to 40 pixels are allowed,
    // while the cubic over sixteen points stays within 0.05.
    const FitCase cases[] = {
        {"two points: too few", {{0, 0}, {13000, 6000}}, geofit_too_few, 1, -1},
        {"three collinear", {{0, 0}, {6500, 3000}, {13000, 6000}}, geofit_singular, 1, -1},
        {"three on one row", {{0, 100}, {6500, 100}, {13000, 100}}, geofit_singular, 1, -1},
        {"three: exact order 1", {{0, 0}, {13000, 0}, {0, 6000}}, geofit_ok, 1, 1e-6},
        {"four corners: order 1", {{0, 0}, {13000, 0}, {0, 6000}, {13000, 6000}}, geofit_ok, 1, 40},
        {"six: exact order 2",
         {{0, 0}, {13000, 0}, {0, 6000}, {13000, 6000}, {6500, 3000}, {3000, 5000}}, geofit_ok, 2, 1e-6},
        {"ten: exact order 3",
         {{0, 0}, {13000, 0}, {0, 6000}, {13000, 6000}, {6500, 3000}, {3000, 5000}, {9000, 1000},
          {2000, 1500}, {11000, 4500}, {5000, 500}},
         geofit_ok, 3, 1e-4},
        {"sixteen on a grid: order 3 least squares",
         {{0, 0}, {4333, 0}, {8666, 0}, {13000, 0}, {0, 2000}, {4333, 2000}, {8666, 2000},
          {13000, 2000}, {0, 4000}, {4333, 4000}, {8666, 4000}, {13000, 4000}, {0, 6000},
          {4333, 6000}, {8666, 6000}, {13000, 6000}},
         geofit_ok, 3, 0.05},
        // Real charts repeat points: eleven REFs but only nine distinct pixels cannot
        // determine a cubic; the fit takes order 2, which they do determine.
        {"eleven with repeats: order 2",
         {{0, 0}, {13000, 0}, {0, 6000}, {13000, 6000}, {6500, 3000}, {3000, 5000}, {9000, 1000},
          {2000, 1500}, {11000, 4500}, {0, 0}, {6500, 3000}},
         geofit_ok, 2, 3},
    };
    for (const auto &c : cases) {
        GeoFit f = fit_of(c.pixels);
        EXPECT_EQ(f.status, c.status) << c.name;
        EXPECT_EQ(f.order, c.order) << c.name;
        // The status is tested again here so that a row which unexpectedly fails to fit reports
        // that once, without evaluating coefficients that were never solved.
        if (c.tolerance >= 0 && f.status == geofit_ok) {
            EXPECT_LE(worst_pixel_error(f), c.tolerance) << c.name;
        }
    }
}

TEST(GeoFitTable, BothDirectionsAgreeAcrossTheChart)
{
    // Four columns by three rows. The polynomial y(y - 3000)(y - 6000) is zero at all twelve
    // points, so three rows cannot settle a y cubed term; the test therefore requires a successful
    // fit but no particular order.
    GeoFit f = fit_of({{0, 0}, {4333, 0}, {8666, 0}, {13000, 0}, {0, 3000}, {4333, 3000}, {8666, 3000},
                       {13000, 3000}, {0, 6000}, {4333, 6000}, {8666, 6000}, {13000, 6000}});
    ASSERT_EQ(f.status, geofit_ok);
    // Apart from the four corners, the sampled pixels fall between the fitted points, so this
    // measures how well the fit interpolates and not just how well it meets its own input.
    for (double x = 0; x <= 13000; x += 1300)
        for (double y = 0; y <= 6000; y += 1200) {
            double lon = 0, lat = 0, x2 = 0, y2 = 0, tlat = 0, tlon = 0;
            fit_eval(f, true, x, y, &lon, &lat);
            chart_latlon(x, y, &tlat, &tlon);
            EXPECT_NEAR(lon, tlon, 1.0 / 12000) << x << "," << y;   // within one pixel
            // A row spans cos(lat) / 12000 degrees of latitude, about 0.8 of a column's step here,
            // so the same limit allows roughly 1.2 rows.
            EXPECT_NEAR(lat, tlat, 1.0 / 12000) << x << "," << y;
            // The fitted position is fed back, not the true one, so this checks that the two
            // directions undo each other, independently of chart_latlon.
            fit_eval(f, false, lon, lat, &x2, &y2);
            EXPECT_NEAR(x2, x, 1.0) << x << "," << y;
            EXPECT_NEAR(y2, y, 1.0) << x << "," << y;
        }
}

TEST(GeoFitTable, BadCountAndBadOrder)
{
    GeoFit f;
    // Both ends of the range have to be refused, since a loop trusting such a count would leave
    // the point arrays.
    f.count = kGeoFitMaxPoints + 1;
    EXPECT_EQ(fit_refs(f), geofit_bad_count);
    f.count = -1;
    EXPECT_EQ(fit_refs(f), geofit_bad_count);
    GeoFit g;
    // The order is set by hand on a fit that was never solved; fit_eval has to reject it from the
    // order alone.
    g.order = 4;
    double e = 0, n = 0;
    EXPECT_EQ(fit_eval(g, true, 1, 2, &e, &n), geofit_bad_order);
    // A full polynomial of order n in two variables has (n + 1)(n + 2) / 2 terms. For order 0 that
    // formula would give 1, but the function answers 0 for an order it does not support.
    EXPECT_EQ(fit_terms(1), 3);
    EXPECT_EQ(fit_terms(2), 6);
    EXPECT_EQ(fit_terms(3), 10);
    EXPECT_EQ(fit_terms(0), 0);
}

// ---------------------------------------------------------------------------------------
// REF points read from a panel.

namespace {

// Writes a chart into store and opens a panel on those bytes. The string belongs to the caller so
// that it outlives this function; keep it unchanged while the panel is in use. The REF pixels need
// not lie inside the image, which lets callers ask for a single row instead of the 78 million
// pixels of the default size.
ChartPanel panel_with_refs(std::string &store, const std::vector<KapRef> &refs, int32_t w = 13000,
                           int32_t h = 6000)
{
    KapWriteOptions opt;
    opt.refs = refs;
    std::vector<uint8_t> px(size_t(w) * size_t(h), 0);
    store = kap_write(w, h, px, {{0, 0, 0}, {255, 255, 255}}, opt);
    ChartPanel p;
    // EXPECT is needed here because the ASSERT macros return without a value and so work only in
    // void functions.
    EXPECT_EQ(kap_open_memory(p, reinterpret_cast<const uint8_t *>(store.data()), store.size()),
              KapOpenError::none);
    return p;
}

KapRef ref_at(int x, int y)
{
    KapRef r;
    r.x = x;
    r.y = y;
    chart_latlon(x, y, &r.lat, &r.lon);
    return r;
}

}  // namespace

TEST(KapRefs, ReadFitAndBoundingBox)
{
    std::string store;
    // The extremes are spread over different points: refs[2] has the smallest x, refs[1] the
    // smallest y and refs[3] the largest of both. refs[0] looks like the top-left corner but sets
    // none of them, so a box built from the first and last points would fail.
    const std::vector<KapRef> refs = {ref_at(100, 200), ref_at(12900, 150), ref_at(50, 5800),
                                      ref_at(12950, 5900), ref_at(6500, 3000), ref_at(3000, 5000)};
    ChartPanel p = panel_with_refs(store, refs, 13000, 1);
    GeoFit fit;
    LinearCalibration cal;
    std::vector<KapRef> all;
    EXPECT_EQ(kap_read_refs(p, fit, cal, &all), geofit_ok);
    EXPECT_EQ(fit.count, 6);
    EXPECT_EQ(fit.order, 2);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[3].x, 12950);
    // Bounding box: point 1 takes the smallest x and y, point 2 the largest, each with the
    // coordinate of the REF that set it.
    EXPECT_EQ(cal.x1, 50);
    EXPECT_EQ(cal.y1, 150);
    EXPECT_EQ(cal.x2, 12950);
    EXPECT_EQ(cal.y2, 5900);
    EXPECT_NEAR(cal.lon1, refs[2].lon, 1e-9);   // REFs are written with 10 decimals
    EXPECT_NEAR(cal.lat1, refs[1].lat, 1e-9);   // REFs are written with 10 decimals
    EXPECT_NEAR(cal.lon2, refs[3].lon, 1e-9);   // REFs are written with 10 decimals
    EXPECT_NEAR(cal.lat2, refs[3].lat, 1e-9);   // REFs are written with 10 decimals
    EXPECT_EQ(cal.calibrated, 1);
    for (const auto &r : refs) {
        int32_t vx = 0, vy = 0;
        // A default ViewGeometry makes view pixels equal map pixels, so the result compares
        // directly with the REF; the one pixel allowed covers conversion to integers.
        chart_latlon_to_view(fit, cal, ViewGeometry{}, r.lat, r.lon, &vx, &vy);
        EXPECT_LE(std::abs(vx - r.x), 1);
        EXPECT_LE(std::abs(vy - r.y), 1);
    }
}

TEST(KapRefs, TwoPointsGiveStatusZeroAndTheWarning)
{
    std::string store;
    ChartPanel p = panel_with_refs(store, {ref_at(0, 0), ref_at(12999, 5999)}, 100, 1);
    GeoFit fit;
    LinearCalibration cal;
    const int status = kap_read_refs(p, fit, cal);
    EXPECT_EQ(status, geofit_too_few);
    EXPECT_EQ(georef_warning_text(status),
              "This map can not be properly geo referenced!\nThe coordinate display may be very "
              "inaccurate.\nDo not rely on position data. Status=0");
    // Positions then come from the linear calibration of the two corners.
    ASSERT_EQ(cal.calibrated, 1);
    double lat = 0, lon = 0;
    // The linear calibration is exact at the two points that define it, so 1e-9 holds at this
    // corner. Elsewhere the rotation and the Mercator curve would show.
    chart_view_to_latlon(fit, cal, ViewGeometry{}, 12999, 5999, &lat, &lon);
    double tlat = 0, tlon = 0;
    chart_latlon(12999, 5999, &tlat, &tlon);
    EXPECT_NEAR(lat, tlat, 1e-9);
    EXPECT_NEAR(lon, tlon, 1e-9);
}

TEST(KapRefs, ChartWithoutRefsStaysUncalibratedAfterACalibratedMap)
{
    std::string store;
    GeoFit fit;
    LinearCalibration cal;
    ChartPanel before = panel_with_refs(store, {ref_at(0, 0), ref_at(12999, 5999)}, 100, 1);
    kap_read_refs(before, fit, cal);
    ASSERT_EQ(cal.calibrated, 1);
    cal.calibrated = 0;   // opening the next map clears the flag

    std::string bare_store;
    ChartPanel bare = panel_with_refs(bare_store, {}, 100, 1);
    // The same fit and calibration objects are passed again on purpose: the two points left from
    // the first chart have to be dropped from fit even though this chart supplies none.
    EXPECT_EQ(kap_read_refs(bare, fit, cal), geofit_too_few);
    EXPECT_EQ(fit.count, 0);
    EXPECT_EQ(cal.calibrated, 0) << "positions of the previous map would be shown";
}

TEST(KapRefs, StopsAtTheFirstMissingOrUnreadableRef)
{
    std::string store;
    KapWriteOptions opt;
    opt.refs = {ref_at(0, 0), ref_at(10, 0), ref_at(0, 10)};
    // The writer numbers the three points REF/1 to REF/3, so REF/4 is the missing one that ends
    // the reading.
    opt.extra_records = {"REF/5,1,1,1.0,1.0"};   // after a gap: not read
    store = kap_write(20, 20, std::vector<uint8_t>(400, 0), {{0, 0, 0}}, opt);
    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, reinterpret_cast<const uint8_t *>(store.data()), store.size()),
              KapOpenError::none);
    GeoFit fit;
    LinearCalibration cal;
    kap_read_refs(p, fit, cal);
    EXPECT_EQ(fit.count, 3);

    // Cleared so that the writer adds no REF records of its own beside the handwritten ones with
    // the same numbers.
    opt.refs.clear();
    // The second record has a letter where y belongs. The third is well formed but comes after it,
    // so only one point counts.
    opt.extra_records = {"REF/1,1,1,41.0,-70.0", "REF/2,1,x,41.0,-70.0", "REF/3,5,5,42.0,-71.0"};
    store = kap_write(20, 20, std::vector<uint8_t>(400, 0), {{0, 0, 0}}, opt);
    // Assigning to store replaced the bytes the panel was opened on, so it has to be opened again
    // before reading.
    ASSERT_EQ(kap_open_memory(p, reinterpret_cast<const uint8_t *>(store.data()), store.size()),
              KapOpenError::none);
    kap_read_refs(p, fit, cal);
    EXPECT_EQ(fit.count, 1);
}

TEST(KapRefs, WideChartConvertsBeyondSixteenBits)
{
    // A 40000-pixel-wide chart: pixels beyond 32767 must not wrap.
    GeoFit f;
    // The mapping is linear at 10000 pixels per degree, so the order 1 fit of the four corners is
    // exact and any larger error comes from the conversions under test.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {39999, 0}, {0, 999}, {39999, 999}}) {
        f.x[f.count] = x;
        f.y[f.count] = y;
        f.longitude[f.count] = -80 + x / 10000.0;
        f.latitude[f.count] = 40 - y / 10000.0;
        ++f.count;
    }
    ASSERT_EQ(fit_refs(f), geofit_ok);
    LinearCalibration cal;
    ViewGeometry view;
    view.origin_x = 36000;
    view.zoom = 2;
    double lat = 0, lon = 0;
    // Origin 36000 plus 1000 view pixels at zoom 2 gives 38000, or 3.8 degrees east of the left
    // edge. The calibration is left at its defaults, so the answer has to come from the fit.
    chart_view_to_latlon(f, cal, view, 1000, 0, &lat, &lon);   // map pixel 38000
    EXPECT_NEAR(lon, -80 + 3.8, 1e-9);
    int32_t vx = 0, vy = 0;
    chart_latlon_to_view(f, cal, view, 40.0, -80 + 3.8, &vx, &vy);
    // One pixel of slack is needed because a value just under 38000 can truncate to 37999, and
    // (37999 - 36000) / 2 is 999.
    EXPECT_NEAR(vx, 1000, 1);
    EXPECT_EQ(vy, 0);
}

// ---------------------------------------------------------------------------------------
// Linear calibration.

TEST(LinearCalibration, DegeneratePointsLeaveTheStateUnchanged)
{
    struct Case {
        const char *name;
        int x1, y1, x2, y2;
        double lat1, lon1, lat2, lon2;
    };
    // Each row spoils one axis only, so both axes have to be checked. The last two show that small
    // differences, 0.0005 and 0.0009 degrees, are refused as well as equal values.
    const Case cases[] = {
        {"same column", 10, 10, 10, 200, 41, -71, 40, -70},
        {"same row", 10, 10, 200, 10, 41, -71, 40, -70},
        {"latitudes too close", 10, 10, 200, 200, 41, -71, 41.0005, -70},
        {"longitudes too close", 10, 10, 200, 200, 41, -71, 40, -71.0009},
    };
    for (const auto &c : cases) {
        LinearCalibration cal;
        // Distinct marker values reveal a partial write, such as one axis being stored before the
        // other is found unusable.
        cal.k_lon = 7;
        cal.k_lat = 8;
        cal.lon0 = 9;
        cal.lat0 = 10;
        cal.x1 = c.x1, cal.y1 = c.y1, cal.x2 = c.x2, cal.y2 = c.y2;
        cal.lat1 = c.lat1, cal.lon1 = c.lon1, cal.lat2 = c.lat2, cal.lon2 = c.lon2;
        EXPECT_FALSE(linear_calibrate(cal)) << c.name;
        EXPECT_EQ(cal.k_lon, 7) << c.name;
        EXPECT_EQ(cal.k_lat, 8) << c.name;
        EXPECT_EQ(cal.lon0, 9) << c.name;
        EXPECT_EQ(cal.lat0, 10) << c.name;
        EXPECT_EQ(cal.calibrated, 0) << c.name;
    }
}

TEST(LinearCalibration, ConversionsWithOriginAndZoom)
{
    // 100 pixels per degree; column 0 at 0 E, row 0 at 0 N.
    LinearCalibration cal;
    cal.x1 = 0, cal.y1 = 0, cal.lat1 = 0, cal.lon1 = 0;
    // The scales are 1000 / 10 and 500 / 5 pixels per degree. Latitude falls as rows grow, yet
    // k_lat is expected to be positive.
    cal.x2 = 1000, cal.y2 = 500, cal.lat2 = -5, cal.lon2 = 10;
    ASSERT_TRUE(linear_calibrate(cal));
    EXPECT_DOUBLE_EQ(cal.k_lon, 100);
    EXPECT_DOUBLE_EQ(cal.k_lat, 100);
    ViewGeometry view;
    view.origin_x = 100;
    view.origin_y = 50;
    view.zoom = 2;
    // View pixel (10, 10) at zoom 2 from origin (100, 50) is map pixel (120, 70).
    double lat = 0, lon = 0;
    linear_view_to_latlon(cal, view, 10, 10, &lat, &lon);
    EXPECT_DOUBLE_EQ(lon, 1.2);
    EXPECT_DOUBLE_EQ(lat, -0.7);
    int32_t vx = 0, vy = 0;
    // Latitude works the same way as longitude: -0.705 is row 70.5, truncated to 70, and (70 - 50)
    // / 2 is 10.
    linear_latlon_to_view(cal, view, -0.705, 1.205, &vx, &vy);
    EXPECT_EQ(vx, 10);   // (120 - 100) / 2, pixel 120.5 truncated
    EXPECT_EQ(vy, 10);
    // West of the origin: integer division truncates toward zero.
    linear_latlon_to_view(cal, view, 0, 0.97, &vx, &vy);
    // Rounding down would give -2 here.
    EXPECT_EQ(vx, -1);   // (97 - 100) / 2
}

// ---------------------------------------------------------------------------------------
// Calibration lines of map descriptions.

TEST(CalibrationLines, CodesAndHemispheres)
{
    // The last four digits are minutes with two decimals, not minutes and seconds: 412345 is 41
    // degrees 23.45 minutes, about 41.3908.
    EXPECT_NEAR(calibration_code_degrees(412345), 41 + 23.45 / 60, 1e-9);
    EXPECT_NEAR(calibration_code_degrees(763000), 76.5, 1e-9);
    LinearCalibration cal;
    // Each line holds latitude and longitude codes with their hemisphere letters, then x and y.
    // The two lines use all four letters between them; S and W make the value negative.
    ASSERT_EQ(read_image_calibration("412345N0703000W, 10, 20", "402345S0693000E, 1010, 2020", cal),
              ImageCalibration::calibrated);
    EXPECT_NEAR(cal.lat1, 41 + 23.45 / 60, 1e-9);
    EXPECT_NEAR(cal.lon1, -70.5, 1e-9);
    EXPECT_NEAR(cal.lat2, -(40 + 23.45 / 60), 1e-9);
    EXPECT_NEAR(cal.lon2, 69.5, 1e-9);
    EXPECT_EQ(cal.x1, 10);
    EXPECT_EQ(cal.y2, 2020);
    EXPECT_EQ(cal.calibrated, 1);
    // 1000 columns span the 140 degrees from -70.5 to 69.5.
    EXPECT_NEAR(cal.k_lon, 1000 / 140.0, 1e-9);
}

TEST(CalibrationLines, BothPointsAtTheOriginMeanUncalibrated)
{
    LinearCalibration cal;
    // The positions are valid and differ, so it is the zero pixels alone that mark the map as
    // uncalibrated.
    EXPECT_EQ(read_image_calibration("412345N0703000W, 0, 0", "402345N0693000W, 0, 0", cal),
              ImageCalibration::uncalibrated);
    EXPECT_EQ(cal.calibrated, 0);
    EXPECT_STREQ(kUncalibratedText, "Uncalibrated map, x/y display only.");
    // Already calibrated: the points are taken, give no calibration, and the old one stays.
    cal.calibrated = 1;
    cal.k_lon = 5;
    // The same two lines now give another result, because the outcome also depends on the
    // calibrated flag on entry. Two points on one pixel cannot define a scale, and k_lon has to
    // keep its marker value.
    EXPECT_EQ(read_image_calibration("412345N0703000W, 0, 0", "402345N0693000W, 0, 0", cal),
              ImageCalibration::degenerate);
    EXPECT_EQ(cal.calibrated, 1);
    EXPECT_EQ(cal.k_lon, 5);
}

TEST(CalibrationLines, VectorBounds)
{
    LinearCalibration cal;
    // Vector codes carry a further decimal: 393050.5 is 39 degrees and 30.505 minutes.
    read_vector_calibration("450000.0N0750000W, 0, 0", "393050.5S0693000W, 800, 600", cal);
    EXPECT_NEAR(cal.lat1, 45, 1e-9);
    EXPECT_NEAR(cal.lon1, -75, 1e-9);
    EXPECT_NEAR(cal.lat2, -(39 + 30.505 / 60), 1e-9);
    EXPECT_NEAR(cal.lon2, -69.5, 1e-9);
    EXPECT_EQ(cal.x2, 800);
    EXPECT_EQ(cal.y2, 600);
    EXPECT_EQ(cal.calibrated, 1);
    EXPECT_EQ(cal.k_lon, 0);   // bounds only: no linear calibration
}

TEST(CalibrationLines, VectorBoundsEastOfGreenwich)
{
    // An "E" after the digits is the hemisphere, not an exponent.
    LinearCalibration cal;
    read_vector_calibration("551500.0N0123000E, 10, 20", "540000.0N0150000E, 810, 620", cal);
    EXPECT_NEAR(cal.lat1, 55.25, 1e-9);
    EXPECT_NEAR(cal.lon1, 12.5, 1e-9);
    EXPECT_NEAR(cal.lon2, 15, 1e-9);
    // The pixels are checked too, because a number reader that swallowed the E would lose its
    // place and miss the fields after it.
    EXPECT_EQ(cal.x1, 10);
    EXPECT_EQ(cal.y1, 20);
    EXPECT_EQ(cal.x2, 810);
    EXPECT_EQ(cal.y2, 620);
}
