// Splitting a magnitude truncates, so the shown value is never above the true one and no
// minute or second reaches 60; only a value that is a whole unit of the last digit, give or
// take the noise of binary fractions, shows as that unit (76.3 is stored as 76.2999...97 and
// must still read 76°18.000'). The decimal form rounds through the standard formatted output.
#include "geo/coord_format.h"

#include "base/text_scanner.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

const char *const kCoordFormatLabels[4] = {
    "ddd\xB0mm'ss.s\"",
    "ddd\xB0mm.mmm'",
    "ddd.ddddd",
    "UTM",
};

const char kIllegalConversionText[] = "Illegal Conversion attempt!\nPlease report.\n";

namespace {

// A value this close below a whole unit of the last digit shown is that unit: far below
// any unit shown (a tenth of an arc-second is 2.8e-5 degrees), far above the rounding of
// the arithmetic that produced it (an ulp of 180 degrees is 2.8e-14).
constexpr double kWholeUnitSlack = 1e-9;   // degrees

// Whole degrees (as a double, so any magnitude prints as it is) and the fraction of a
// degree in units of the last digit (`units` to the degree), truncated unless a whole unit
// lies within the slack above it; a carry into the next degree is taken along.
struct Split {
    double degrees;
    long long scaled;
};

Split split(double v, long long units)
{
    if (!std::isfinite(v))
        return {v, 0};
    double d = std::trunc(v);
    const double f = v - d;   // 0 <= f < 1, so the scaled fraction fits
    const double per_unit = 1.0 / static_cast<double>(units);
    long long t = static_cast<long long>(f * static_cast<double>(units));
    if (static_cast<double>(t + 1) * per_unit - f <= kWholeUnitSlack)
        ++t;
    if (t >= units) {
        d += 1;
        t -= units;
    }
    return {d, t};
}

CoordText magnitude_text(CoordFormat form, double v, char hemisphere)
{
    CoordText out;
    if (form == kCoordDms) {
        const Split s = split(v, 36000);   // tenths of an arc-second
        std::snprintf(out.text, sizeof out.text, "%.0f\xB0%02lld'%02lld.%01lld\"%c", s.degrees,
                      s.scaled / 600, (s.scaled % 600) / 10, s.scaled % 10, hemisphere);
    } else if (form == kCoordDeg) {
        std::snprintf(out.text, sizeof out.text, "%.5f%c", v, hemisphere);
    } else {
        const Split s = split(v, 60000);   // thousandths of a minute
        std::snprintf(out.text, sizeof out.text, "%.0f\xB0%02lld.%03lld'%c", s.degrees,
                      s.scaled / 1000, s.scaled % 1000, hemisphere);
    }
    return out;
}

CoordText compact_text(double degrees, const char *degree_format, char pos, char neg)
{
    const char hemisphere = degrees >= 0 ? pos : neg;
    const Split s = split(std::fabs(degrees), 6000);   // hundredths of a minute
    CoordText out;
    char deg[330];
    std::snprintf(deg, sizeof deg, degree_format, s.degrees);
    std::snprintf(out.text, sizeof out.text, "%s%02lld%02lld%c", deg, s.scaled / 100,
                  s.scaled % 100, hemisphere);
    return out;
}

// A run of separators, and the hemisphere letters a user may write in it.
struct SeparatorRun {
    bool matched = false;      // at least one character
    bool letter = false;       // a hemisphere letter: the position ends here
    bool south_west = false;   // S or W among the letters
};

bool hemisphere_letter(char c)
{
    return c && std::strchr("NSWEnswe", c);
}

// Consumes a run of characters of `set` (like %[set]) together with hemisphere letters.
SeparatorRun scan_run(TextScanner &s, const char *set)
{
    SeparatorRun run;
    const char *start = s.p;
    while (!s.at_end() && *s.p && (std::strchr(set, *s.p) || hemisphere_letter(*s.p))) {
        if (hemisphere_letter(*s.p))
            run.letter = true;
        if (*s.p == 'S' || *s.p == 's' || *s.p == 'W' || *s.p == 'w')
            run.south_west = true;
        ++s.p;
    }
    run.matched = s.p != start;
    return run;
}

// Degrees, separator run, minutes, and in form 0 a second separator run and seconds, then
// the last run. Scanning stops at the first item that does not match; the items read so far
// keep their values. A hemisphere letter counts wherever the user stops: after the degrees
// ("45 S"), the minutes ("76 18 W") or the seconds. Minutes written with a fraction count
// whole ("76 18.5 W" is 76 degrees 18.5 minutes west); no seconds follow them. So do degrees
// with a fraction ("76.5 W"), as the decimal form reads them; nothing follows those.
// Where a parse stopped, and whether a part was out of its range (minutes or seconds of 60
// or more), for the strict reader.
struct ParseEnd {
    const char *end = nullptr;
    bool out_of_range = false;
};

double parse_sexagesimal(CoordFormat form, const char *text, ParseEnd *where = nullptr)
{
    TextScanner s(text);
    int degrees = 0;
    bool minus = false;
    double degree_value = 0.0, minutes = 0.0, seconds = 0.0;
    bool sw = false;
    do {
        const char *degrees_start = s.p;
        if (!s.integer(degrees, &minus))
            break;
        degree_value = std::fabs(static_cast<double>(degrees));
        if (s.peek() == '.') {
            s.p = degrees_start;
            double d = 0.0;
            if (s.real(d))
                degree_value = std::fabs(d);
            sw = scan_run(s, " \xB0").south_west;
            break;
        }
        SeparatorRun run = scan_run(s, " \xB0");
        sw = run.south_west;
        if (!run.matched || run.letter)
            break;
        const char *minutes_start = s.p;
        if (!s.real(minutes))
            break;
        const bool fraction = std::string_view(minutes_start, static_cast<std::size_t>(s.p - minutes_start))
                                  .find_first_of(".eE") != std::string_view::npos;
        run = scan_run(s, " '");
        sw = run.south_west;
        if (form != kCoordDms || fraction || !run.matched || run.letter)
            break;
        if (!s.real(seconds))
            break;
        sw = scan_run(s, " \"").south_west;
    } while (false);
    if (where) {
        where->end = s.p;
        where->out_of_range = minutes >= 60.0 || seconds >= 60.0 || minutes < 0 || seconds < 0;
    }
    // The minus sign is kept even on zero degrees: "-0°30'" is half a degree south/west.
    const double v = (seconds / 60.0 + minutes) / 60.0 + degree_value;
    return (minus || sw) ? -v : v;
}

// A number, then the run of separators and hemisphere letters that the forms write after
// it ("45.50431S", "45.5 W", "45.5°S").
double parse_decimal(const char *text, ParseEnd *where = nullptr)
{
    TextScanner s(text);
    double v = 0.0;
    if (!s.real(v)) {
        if (where) where->end = text;
        return 0.0;
    }
    const bool sw = scan_run(s, " \xB0'\"").south_west;
    if (where) where->end = s.p;
    return sw ? -v : v;
}

// At most one hemisphere letter, and none that contradicts a minus sign or the axis.
bool letters_agree(const char *text, double limit)
{
    int letters = 0;
    for (const char *p = text; *p; ++p) {
        const char c = static_cast<char>(*p & ~0x20);
        if (c != 'N' && c != 'S' && c != 'E' && c != 'W') continue;
        ++letters;
        const bool latitude_letter = c == 'N' || c == 'S';
        if (latitude_letter != (limit <= 90.0)) return false;
        if (*p == 'N' || *p == 'E' || *p == 'n' || *p == 'e') {
            for (const char *q = text; q < p; ++q)
                if (*q == '-') return false;
        }
    }
    return letters <= 1;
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

bool ReadCoordinate(CoordFormat form, const char *text, double limit, double *out)
{
    if ((form != kCoordDms && form != kCoordDm && form != kCoordDeg) || !text) return false;
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return false;
    ParseEnd where;
    const double v = form == kCoordDeg ? parse_decimal(text, &where) : parse_sexagesimal(form, text, &where);
    if (!where.end || where.end == text || where.out_of_range) return false;
    for (const char *q = where.end; *q; ++q)
        if (*q != ' ' && *q != '\t') return false;   // something the parser did not read
    if (!(std::fabs(v) <= limit) || !letters_agree(text, limit)) return false;
    *out = v;
    return true;
}

Result<double> ParseCoordinate(CoordFormat form, const char *text)
{
    if (form != kCoordDms && form != kCoordDm && form != kCoordDeg)
        return Fail(kIllegalConversionText);
    if (!text)
        return 0.0;
    return form == kCoordDeg ? parse_decimal(text) : parse_sexagesimal(form, text);
}

