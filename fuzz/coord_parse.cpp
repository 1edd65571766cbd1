// Fuzzes the parsers of typed positions: ParseCoordinate in every form (and forms that have
// no parser) and the UTM inverse of three typed texts.
//
// Input: the first byte picks the form (its value mod 5: 0-2 the parsers, 3 UTM, 4 an
// unknown form); the rest is split at the first two NUL or newline bytes into up to three
// texts. Besides staying within bounds, every parse must give a finite value, the forms
// without a parser must report once and give 0, a parsed value must format and parse back
// to itself to the precision of its form, and a grid position inside a zone must come back
// from the forward projection.
#include "geo/coord_format.h"
#include "base/text_scanner.h"
#include "geo/datum.h"
#include "geo/utm.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

const GridEllipsoid kWgs84 = GridEllipsoidOfDatum(kDatumWgs84);

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

// Half the last shown unit of each form, plus room for the double arithmetic.
double tolerance(CoordFormat form, double v)
{
    const double unit = form == kCoordDms ? 1.0 / 36000 : form == kCoordDm ? 1.0 / 60000 : 1e-5;
    return unit + std::fabs(v) * 1e-12;
}

void round_trip(CoordFormat form, double v)
{
    // Whole degrees are read back as an int, so only values an int holds can return.
    if (!(std::fabs(v) < 1e6)) return;
    for (bool latitude : {true, false}) {
        const CoordText t = latitude ? FormatLatitude(form, v) : FormatLongitude(form, v);
        const double back = ParseCoordinate(form, t.c_str()).value();
        check(std::fabs(back - v) <= tolerance(form, v));
    }
}

// A grid position inside a zone (the texts read as UtmTextToLatLon reads them) is a
// position on the globe that projects back onto the typed easting and northing.
void utm_round_trip(const std::string texts[3], double lat, double lon)
{
    TextScanner z(texts[0].c_str());
    int zone = 0;
    double e = 0, n = 0;
    z.integer(zone);
    while (z.literal(' ') || z.literal('\t')) {}
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(z.peek())));
    TextScanner(texts[1].c_str()).real(e);
    TextScanner(texts[2].c_str()).real(n);
    // The grid's extent: 84 N in the north, 80 S (northing 1100 km) in the south.
    const bool south = letter >= 'C' && letter <= 'M';
    if (zone < 1 || zone > 60 || !(e >= 166000 && e <= 834000) ||
        !(n >= (south ? 1100000 : 0) && n <= (south ? 10000000 : 9350000)))
        return;
    check(std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90);
    // Far from the pole a zone is several hundred kilometres wide; near 84 N only tens. The
    // projection series are meant for the zone itself (3 degrees each side of its central
    // meridian, with half a degree of overlap), so only positions there must come back.
    const double cm = 6.0 * zone - 183;
    if (!(std::fabs(lon - cm) <= 3.5)) return;
    if (south) n -= kUtmFalseNorthingSouth;
    double x = 0, y = 0;
    TmForward(kWgs84, lat, lon, 0, cm, kUtmScale, &x, &y);
    check(std::fabs(x - (e - kUtmFalseEasting)) < 0.05 && std::fabs(y - n) < 0.05);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const int form = data[0] % 5;
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string texts[3];
    int n = 0;
    for (char c : rest) {
        if ((c == '\0' || c == '\n') && n < 2)
            ++n;
        else
            texts[n] += c;
    }

    const Result<double> v = ParseCoordinate(form, texts[0].c_str());
    if (form <= kCoordDeg) {
        check(v.ok() && std::isfinite(v.value()));
        round_trip(form, v.value());
    } else {
        check(!v.ok() && v.failure().message == kIllegalConversionText);
    }

    double lat = 0, lon = 0;
    UtmTextToLatLon(kWgs84, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), &lat, &lon);
    utm_round_trip(texts, lat, lon);
    return 0;
}
