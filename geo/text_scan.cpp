#include "geo/text_scan.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <charconv>
#include <system_error>

namespace {

const char *skip_space(const char *s)
{
    while (*s && std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    return s;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

bool ScanInt(const char **p, int *value, bool *negative)
{
    const char *s = skip_space(*p);
    bool neg = false;
    if (*s == '+' || *s == '-')
        neg = *s++ == '-';
    if (!is_digit(*s))
        return false;
    long long v = 0;
    for (; is_digit(*s); ++s)
        if (v <= INT_MAX)   // keep reading the digits, stop growing past the range
            v = v * 10 + (*s - '0');
    if (neg)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    *value = static_cast<int>(v);
    if (negative)
        *negative = neg;
    *p = s;
    return true;
}

bool ScanDouble(const char **p, double *value)
{
    // Find the extent of a plain decimal number first, so that "inf", "nan" and
    // hexadecimal forms are never taken for numbers.
    const char *s = skip_space(*p);
    const char *start = s;
    if (*s == '+' || *s == '-')
        ++s;
    const char *mant = s;
    while (is_digit(*s))
        ++s;
    bool digits = s != mant;
    if (*s == '.') {
        ++s;
        while (is_digit(*s)) {
            ++s;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (*s == 'e' || *s == 'E') {
        const char *e = s + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (is_digit(*e)) {
            while (is_digit(*e))
                ++e;
            s = e;
        }
    }
    // The extent is known; from_chars reads exactly that range, independent of the locale
    // (a toolkit that sets LC_NUMERIC must not turn "45.5" into 45).
    double v = 0;
    const char *first = *start == '+' ? start + 1 : start;
    const auto r = std::from_chars(first, s, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s || !std::isfinite(v))
        return false;
    *value = v;
    *p = s;
    return true;
}

bool ParseWholeDouble(const char *text, double *value)
{
    const char *p = text;
    double v = 0;
    if (!text || !ScanDouble(&p, &v) || *skip_space(p))
        return false;
    *value = v;
    return true;
}

bool ParseWholeInt(const char *text, int *value)
{
    const char *p = text;
    int v = 0;
    if (!text || !ScanInt(&p, &v) || *skip_space(p))
        return false;
    *value = v;
    return true;
}
