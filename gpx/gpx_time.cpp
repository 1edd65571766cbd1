#include "gpx/gpx_time.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), without the C library's
// time_t limits.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool digits(std::string_view s, size_t at, size_t n, int &out)
{
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool ParseGpxTime(std::string_view s, int64_t &seconds, double &fraction)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    int y, mo, d, h, mi, se;
    if (!(digits(s, 0, 4, y) && s.size() > 4 && s[4] == '-' && digits(s, 5, 2, mo) &&
          s.size() > 7 && s[7] == '-' && digits(s, 8, 2, d) && s.size() > 10 && s[10] == 'T' &&
          digits(s, 11, 2, h) && s.size() > 13 && s[13] == ':' && digits(s, 14, 2, mi) &&
          s.size() > 16 && s[16] == ':' && digits(s, 17, 2, se)))
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && leap(y)) || h > 24 ||
        mi > 59 || se > 60 || (h == 24 && (mi != 0 || se != 0)))
        return false;
    size_t p = 19;
    double frac = 0.0;
    if (p < s.size() && s[p] == '.') {
        ++p;
        double scale = 0.1;
        const size_t first = p;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
            frac += (s[p] - '0') * scale;
            scale /= 10;
            ++p;
        }
        if (p == first) return false;
    }
    int offset = 0;   // seconds east of UTC
    if (p < s.size()) {
        if (s[p] == 'Z' && p + 1 == s.size()) {
            ++p;
        } else if ((s[p] == '+' || s[p] == '-') && p + 6 == s.size() && s[p + 3] == ':') {
            int zh, zm;
            if (!digits(s, p + 1, 2, zh) || !digits(s, p + 4, 2, zm) || zh > 14 || zm > 59)
                return false;
            offset = (zh * 60 + zm) * 60 * (s[p] == '-' ? -1 : 1);
            p = s.size();
        } else {
            return false;
        }
    }
    seconds = days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
              int64_t{h} * 3600 + int64_t{mi} * 60 + se - offset;
    fraction = frac >= 1.0 ? 0.0 : frac;
    return true;
}

std::string FormatGpxTime(int64_t seconds, double fraction)
{
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    char buf[64];
    const int ms = static_cast<int>(std::floor(fraction * 1000.0 + 0.5));
    if (ms > 0 && ms < 1000)
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ",
                      static_cast<long long>(y), m, d, static_cast<int>(rest / 3600),
                      static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60), ms);
    else
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02dZ",
                      static_cast<long long>(y), m, d, static_cast<int>(rest / 3600),
                      static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return buf;
}
