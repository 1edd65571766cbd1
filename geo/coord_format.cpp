// Splitting a magnitude truncates at every step and never rounds, so no carry can occur:
// minutes and seconds never reach 60 and the shown value is never above the true one.
// Only the decimal form rounds, through the standard formatted output.
#include "geo/coord_format.h"

#include "base/text_scanner.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char *const kCoordFormatLabels[4] = {
    "ddd\xB0mm'ss.s\"",
    "ddd\xB0mm.mmm'",
    "ddd.ddddd",
    "UTM",
};

const char kIllegalConversionText[] = "Illegal Conversion attempt!\nPlease report.\n";

namespace {

void stderr_sink(const char *text)
{
    std::fputs(text, stderr);
}

CoordMessageSink message_sink = stderr_sink;

// Whole degrees (as a double, so any magnitude prints as it is) and the fraction of a
// degree scaled by `scale` and truncated.
struct Split {
    double degrees;
    long long scaled;
};

Split split(double v, double scale)
{
    if (!std::isfinite(v))
        return {v, 0};
    const double d = std::trunc(v);
    const double f = v - d;   // 0 <= f < 1, so the scaled fraction fits
    return {d, static_cast<long long>(f * scale)};
}

CoordText magnitude_text(CoordFormat form, double v, char hemisphere)
{
    CoordText out;
    if (form == kCoordDms) {
        const Split s = split(v, 36000.0);   // tenths of an arc-second
        std::snprintf(out.text, sizeof out.text, "%.0f\xB0%02lld'%02lld.%01lld\"%c", s.degrees,
                      s.scaled / 600, (s.scaled % 600) / 10, s.scaled % 10, hemisphere);
    } else if (form == kCoordDeg) {
        std::snprintf(out.text, sizeof out.text, "%.5f%c", v, hemisphere);
    } else {
        const Split s = split(v, 60000.0);   // thousandths of a minute
        std::snprintf(out.text, sizeof out.text, "%.0f\xB0%02lld.%03lld'%c", s.degrees,
                      s.scaled / 1000, s.scaled % 1000, hemisphere);
    }
    return out;
}

CoordText compact_text(double degrees, const char *degree_format, char pos, char neg)
{
    const char hemisphere = degrees >= 0 ? pos : neg;
    const Split s = split(std::fabs(degrees), 60000.0);
    CoordText out;
    char deg[330];
    std::snprintf(deg, sizeof deg, degree_format, s.degrees);
    std::snprintf(out.text, sizeof out.text, "%s%02lld%02lld%c", deg, s.scaled / 1000,
                  (s.scaled % 1000) / 10, hemisphere);
    return out;
}

// Consumes a run of at least one character of `set` (like %[set]) and tells whether the
// run holds a southern or western hemisphere letter.
bool scan_run(TextScanner &s, const char *set, bool *south_west)
{
    const char *start = s.p;
    bool sw = false;
    while (!s.at_end() && *s.p && std::strchr(set, *s.p)) {
        if (*s.p == 'S' || *s.p == 's' || *s.p == 'W' || *s.p == 'w')
            sw = true;
        ++s.p;
    }
    if (s.p == start)
        return false;
    *south_west = sw;
    return true;
}

// Degrees, separator run, minutes (integer in form 0, fraction in form 1), and for
// form 0 a second separator run and seconds, then the hemisphere run. Scanning stops at
// the first item that does not match; the items read so far keep their values. Only the
// last run that matched decides the hemisphere.
double parse_sexagesimal(CoordFormat form, const char *text)
{
    TextScanner s(text);
    int degrees = 0;
    bool minus = false;
    double minutes = 0.0, seconds = 0.0;
    bool sw = false;
    do {
        if (!s.integer(degrees, &minus) || !scan_run(s, " \xB0", &sw))
            break;
        if (form == kCoordDms) {
            int whole = 0;
            if (!s.integer(whole))
                break;
            minutes = whole;
            if (!scan_run(s, " '", &sw) || !s.real(seconds))
                break;
            scan_run(s, " \"NSWEnswe", &sw);
        } else {
            if (!s.real(minutes))
                break;
            scan_run(s, " 'NSWEnswe", &sw);
        }
    } while (false);
    // The minus sign is kept even on zero degrees: "-0°30'" is half a degree south/west.
    const double v = (seconds / 60.0 + minutes) / 60.0 + std::fabs(static_cast<double>(degrees));
    return (minus || sw) ? -v : v;
}

// A number, then the run of separators and hemisphere letters that the forms write after
// it ("45.50431S", "45.5 W", "45.5°S").
double parse_decimal(const char *text)
{
    TextScanner s(text);
    double v = 0.0;
    if (!s.real(v))
        return 0.0;
    bool sw = false;
    scan_run(s, " \xB0'\"NSWEnswe", &sw);
    return sw ? -v : v;
}

}  // namespace

CoordText FormatLatitude(CoordFormat form, double degrees)
{
    return magnitude_text(form, std::fabs(degrees), degrees >= 0 ? 'N' : 'S');
}

CoordText FormatLongitude(CoordFormat form, double degrees)
{
    return magnitude_text(form, std::fabs(degrees), degrees >= 0 ? 'E' : 'W');
}

CoordText FormatLatitudeCompact(double degrees)
{
    return compact_text(degrees, "%02.0f", 'N', 'S');
}

CoordText FormatLongitudeCompact(double degrees)
{
    return compact_text(degrees, "%03.0f", 'E', 'W');
}

double ParseCoordinate(CoordFormat form, const char *text)
{
    if (form != kCoordDms && form != kCoordDm && form != kCoordDeg) {
        message_sink(kIllegalConversionText);
        return 0.0;
    }
    if (!text)
        return 0.0;
    return form == kCoordDeg ? parse_decimal(text) : parse_sexagesimal(form, text);
}

void SetCoordMessageSink(CoordMessageSink sink)
{
    message_sink = sink ? sink : stderr_sink;
}
