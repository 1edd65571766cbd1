// The ellipsoidal power series of the Transverse Mercator projection (USGS manual form)
// and the polar stereographic grid, on the ellipsoid constants the caller derived once.
#include "geo/utm.h"

#include "geo/datum.h"
#include "base/text_scanner.h"

#include <cctype>
#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.78539816339744831;

// Coefficients of the meridian arc series, multiplied by a.
struct ArcSeries {
    double c0, c2, c4, c6;
};

ArcSeries arc_series(double a, double e2)
{
    const double e4 = e2 * e2, e6 = e4 * e2;
    return {a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256),
            a * (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024),
            a * (15 * e4 / 256 + 45 * e6 / 1024),
            a * (35 * e6 / 3072)};
}

// M(phi) from phi and its sine and cosine: sin 4phi and sin 6phi follow from the double
// angle, which saves three sine calls on every forward conversion.
double arc(double c0, double c2, double c4, double c6, double phi, double s, double c)
{
    if (phi == 0)
        return 0;
    const double s2 = 2 * s * c, cs2 = c * c - s * s;
    const double s4 = 2 * s2 * cs2, cs4 = cs2 * cs2 - s2 * s2;
    const double s6 = s4 * cs2 + cs4 * s2;
    return c0 * phi - c2 * s2 + c4 * s4 - c6 * s6;
}

double arc(const GridEllipsoid &g, double phi, double s, double c)
{
    return arc(g.m0, g.m2, g.m4, g.m6, phi, s, c);
}

double arc_at(const GridEllipsoid &g, double lat_deg)
{
    const double phi = lat_deg * kDegToRad;
    return arc(g, phi, std::sin(phi), std::cos(phi));
}

bool southern_band(char letter)
{
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return c >= 'C' && c <= 'M';
}

// "%02d %c" for zone numbers 0..60, cut to the buffer like snprintf; written by hand
// because formatted output would cost more than the projection itself.
void write_zone_text(char *zone, std::size_t size, int number, char letter)
{
    if (size == 0)
        return;
    const char text[kUtmZoneTextSize] = {static_cast<char>('0' + number / 10),
                                         static_cast<char>('0' + number % 10), ' ', letter, '\0'};
    const std::size_t n = size < kUtmZoneTextSize ? size - 1 : kUtmZoneTextSize - 1;
    for (std::size_t i = 0; i < n; ++i)
        zone[i] = text[i];
    zone[n] = '\0';
}

}  // namespace

GridEllipsoid MakeGridEllipsoid(double a, double invf)
{
    GridEllipsoid d;
    const double f = 1 / invf;
    d.a = a;
    d.invf = invf;
    d.e2 = 2 * f - f * f;
    d.e = std::sqrt(d.e2);
    d.ep2 = d.e2 / (1 - d.e2);
    const ArcSeries m = arc_series(a, d.e2);
    d.m0 = m.c0;
    d.m2 = m.c2;
    d.m4 = m.c4;
    d.m6 = m.c6;
    const double r = std::sqrt(1 - d.e2);
    const double e1 = (1 - r) / (1 + r);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
    d.f2 = 3 * e1 / 2 - 27 * e1_3 / 32;
    d.f4 = 21 * e1_2 / 16 - 55 * e1_4 / 32;
    d.f6 = 151 * e1_3 / 96;
    d.f8 = 1097 * e1_4 / 512;
    d.ups_c = std::sqrt(std::pow(1 + d.e, 1 + d.e) * std::pow(1 - d.e, 1 - d.e));
    return d;
}

GridEllipsoid GridEllipsoidOfDatum(int datum)
{
    const Ellipsoid &el = kEllipsoids[DatumEllipsoid(datum)];
    return MakeGridEllipsoid(el.a, el.invf);
}

double MeridianArc(double phi, double a, double e2)
{
    const ArcSeries m = arc_series(a, e2);
    return arc(m.c0, m.c2, m.c4, m.c6, phi, std::sin(phi), std::cos(phi));
}

void TmForward(const GridEllipsoid &d, double lat, double lon, double lat0, double lon0, double k0,
               double *x, double *y)
{
    const double phi = lat * kDegToRad;
    const double s = std::sin(phi), c = std::cos(phi);
    const double M = arc(d, phi, s, c);
    const double M0 = lat0 == 0 ? 0 : arc_at(d, lat0);
    const double N = d.a / std::sqrt(1 - d.e2 * s * s);
    const double tn = s / c;
    const double T = tn * tn;
    const double C = d.ep2 * c * c;
    const double A = (lon - lon0) * kDegToRad * c;
    const double A2 = A * A;
    *x = k0 * N * A *
         (1 + A2 * ((1 - T + C) / 6 + A2 * (5 - 18 * T + T * T + 72 * C - 58 * d.ep2) / 120));
    *y = k0 * (M - M0 +
               N * tn * A2 *
                   (0.5 + A2 * ((5 - T + 9 * C + 4 * C * C) / 24 +
                                A2 * (61 - 58 * T + T * T + 600 * C - 330 * d.ep2) / 720)));
}

void TmInverse(const GridEllipsoid &d, double x, double y, double lat0, double lon0, double k0,
               double *lat, double *lon)
{
    const double M = (lat0 == 0 ? 0 : arc_at(d, lat0)) + y / k0;
    const double mu = M / d.m0;
    const double s2 = std::sin(2 * mu), c2 = std::cos(2 * mu);
    const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2;
    const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
    const double phi1 = mu + d.f2 * s2 + d.f4 * s4 + d.f6 * s6 + d.f8 * s8;
    const double s = std::sin(phi1), c = std::cos(phi1);
    const double tn = s / c;
    const double C1 = d.ep2 * c * c;
    const double T1 = tn * tn;
    const double w = 1 - d.e2 * s * s;
    const double N1 = d.a / std::sqrt(w);
    const double R1 = d.a * (1 - d.e2) / (w * std::sqrt(w));
    const double D = x / (N1 * k0);
    const double D2 = D * D;
    const double phi =
        phi1 - (N1 * tn / R1) * D2 *
                   (0.5 - D2 * ((5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * d.ep2) / 24 -
                                D2 * (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * d.ep2 -
                                      3 * C1 * C1) / 720));
    const double lam =
        D * (1 - D2 * ((1 + 2 * T1 + C1) / 6 -
                       D2 * (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * d.ep2 + 24 * T1 * T1) / 120)) /
        c;
    *lat = phi / kDegToRad;
    *lon = lon0 + lam / kDegToRad;
}

char UtmBandLetter(double lat)
{
    static const char letters[] = "CDEFGHJKLMNPQRSTUVWX";
    double k = std::floor((lat + 80) / 8);
    if (!(k >= 0))   // also NaN
        k = 0;
    if (k > 19)      // band X runs on to 84
        k = 19;
    return letters[static_cast<int>(k)];
}

void LatLonToUtm(const GridEllipsoid &g, double lat, double lon, char *zone, std::size_t zone_size,
                 double *easting, double *northing)
{
    if (!(lat >= -80 && lat <= 84) || !std::isfinite(lon)) {
        const char letter = lat > 0 ? (lon >= 0 ? 'Z' : 'Y') : (lon >= 0 ? 'B' : 'A');
        write_zone_text(zone, zone_size, 0, letter);
        UpsForward(g, lat, lon, easting, northing);
        return;
    }
    // Longitudes beyond the date line belong to the zone of the same meridian; exactly
    // +180 is zone 1.
    if (lon >= 180 || lon < -180)
        lon -= 360 * std::floor((lon + 180) / 360);
    const double cm = 6 * std::floor(lon / 6) + 3;
    const int number = static_cast<int>(cm + 183) / 6;
    write_zone_text(zone, zone_size, number, UtmBandLetter(lat));
    double x, y;
    TmForward(g, lat, lon, 0, cm, kUtmScale, &x, &y);
    *easting = x + kUtmFalseEasting;
    *northing = lat >= 0 ? y : y + kUtmFalseNorthingSouth;
}

void UpsForward(const GridEllipsoid &d, double lat, double lon, double *easting, double *northing)
{
    const double phi = std::fabs(lat) * kDegToRad;
    const double lam = lon * kDegToRad;
    const double es = d.e * std::sin(phi);
    const double t = std::tan(kQuarterPi - phi / 2) / std::pow((1 - es) / (1 + es), d.e / 2);
    const double rho = 2 * d.a * kUpsScale * t / d.ups_c;
    *easting = kUpsFalseOrigin + rho * std::sin(lam);
    *northing = lat > 0 ? kUpsFalseOrigin - rho * std::cos(lam) : kUpsFalseOrigin + rho * std::cos(lam);
}

void UpsInverse(const GridEllipsoid &d, double easting, double northing, double *lat, double *lon,
                bool south)
{
    const double x = easting - kUpsFalseOrigin, y = northing - kUpsFalseOrigin;
    const double rho = std::sqrt(x * x + y * y);
    const double t = rho * d.ups_c / (2 * d.a * kUpsScale);
    double phi = kHalfPi - 2 * std::atan(t);
    for (int i = 0; i < 20; ++i) {
        const double es = d.e * std::sin(phi);
        const double next = kHalfPi - 2 * std::atan(t * std::pow((1 - es) / (1 + es), d.e / 2));
        const bool done = std::fabs((next - phi) / next) <= 1e-8;
        phi = next;
        if (done)
            break;
    }
    *lat = (south ? -phi : phi) / kDegToRad;
    const double yp = south ? y : -y;
    double lam;
    if (yp == 0) {
        lam = x >= 0 ? 90 : -90;
    } else {
        lam = std::atan(std::fabs(x / yp)) / kDegToRad;
        if (yp < 0)
            lam = 180 - lam;
        if (x < 0)
            lam = -lam;
    }
    *lon = lam;
}

void UtmTextToLatLon(const GridEllipsoid &g, const char *zone, const char *easting,
                     const char *northing, double *lat, double *lon)
{
    int number = 0;
    TextScanner z(zone ? zone : "");
    z.integer(number);
    while (z.literal(' ') || z.literal('\t')) {
    }
    const char letter = z.peek();
    double e = 0, n = 0;
    TextScanner(easting ? easting : "").real(e);
    TextScanner(northing ? northing : "").real(n);
    if (number == 0) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        UpsInverse(g, e, n, lat, lon, up == 'A' || up == 'B');
        return;
    }
    if (southern_band(letter))
        n -= kUtmFalseNorthingSouth;
    TmInverse(g, e - kUtmFalseEasting, n, 0, 6.0 * number - 183, kUtmScale, lat, lon);
    // Far from its zone's meridian a grid position can lie across the date line: the same
    // meridian is given its usual name.
    if (*lon >= 180 || *lon < -180)
        *lon -= 360 * std::floor((*lon + 180) / 360);
}
