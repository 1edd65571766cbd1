// A cursor over a bounded piece of text with the scanning rules of every reader of typed or
// stored numbers (coordinates typed by the user, grid texts, GPS reply pieces, track log
// records). Numbers and tokens skip leading blanks, literal characters must match exactly,
// tokens are bounded. Reading never depends on the C locale (a toolkit that sets LC_NUMERIC
// must not turn "45.5" into 45), never reads past the end it was given, and never overflows:
//
// - An integer takes every digit and saturates at the range of int (as strtol does at its
//   own), so "99999999999" reads as 2147483647, a value that fails any range check the way a
//   typed number too large for its field should. A reader that cannot use a clamped value
//   asks for a range instead (integer_within): anything outside it, clamped or not, is no
//   number at all and the cursor stays where it was.
// - A real is a plain decimal number ("12", "-1.5", ".5", "2.", "1e3"): no hexadecimal, no
//   "inf" or "nan", and a text whose value is not finite does not match.
#pragma once
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

// The range of a number field in the fixed record formats (GPS replies, track logs): eight
// digits, so that the calendar arithmetic done on a field (year - 1900, timegm) stays in range.
constexpr int kRecordFieldMax = 99999999;

struct TextScanner {
    const char *p;
    const char *end;

    explicit TextScanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}
    // A terminated text, scanned up to its terminator.
    explicit TextScanner(const char *text) : p(text), end(text + std::strlen(text)) {}
    TextScanner(const char *begin, const char *finish) : p(begin), end(finish) {}

    static bool is_space(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    bool at_end() const { return p >= end; }
    // The character under the cursor, or '\0' at the end.
    char peek() const { return p < end ? *p : '\0'; }
    std::string_view rest() const { return std::string_view(p, static_cast<std::size_t>(end - p)); }

    void skip_space()
    {
        while (p < end && is_space(*p))
            ++p;
    }
    bool literal(char c)
    {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }

    // Optionally signed decimal integer, saturated at the range of int. `negative` (when
    // given) tells whether a minus sign was written, so "-0" can be told from "0".
    bool integer(int &out, bool *negative = nullptr)
    {
        const char *q = p;
        while (q < end && is_space(*q))
            ++q;
        bool neg = false;
        if (q < end && (*q == '+' || *q == '-'))
            neg = *q++ == '-';
        if (q >= end || !is_digit(*q))
            return false;
        long long v = 0;
        for (; q < end && is_digit(*q); ++q)
            if (v <= INT_MAX)   // keep reading the digits, stop growing past the range
                v = v * 10 + (*q - '0');
        if (neg)
            v = -v;
        out = static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
        if (negative)
            *negative = neg;
        p = q;
        return true;
    }

    // An integer within [lo, hi]; anything else does not match and the cursor stays.
    bool integer_within(int &out, int lo, int hi)
    {
        const char *start = p;
        int v = 0;
        if (!integer(v) || v < lo || v > hi) {
            p = start;
            return false;
        }
        out = v;
        return true;
    }

    // A number field of the fixed record formats: within +-kRecordFieldMax.
    bool record_field(int &out) { return integer_within(out, -kRecordFieldMax, kRecordFieldMax); }

    // Finite plain decimal number with optional sign.
    bool real(double &out)
    {
        // Find the extent of the number first, so that "inf", "nan" and hexadecimal forms
        // are never taken for numbers; then convert exactly that range.
        const char *s = p;
        while (s < end && is_space(*s))
            ++s;
        const char *first = s;
        if (s < end && (*s == '+' || *s == '-'))
            ++s;
        if (first < end && *first == '+')
            ++first;   // from_chars takes a minus sign only
        const char *mant = s;
        while (s < end && is_digit(*s))
            ++s;
        bool digits = s != mant;
        if (s < end && *s == '.') {
            ++s;
            while (s < end && is_digit(*s)) {
                ++s;
                digits = true;
            }
        }
        if (!digits)
            return false;
        if (s < end && (*s == 'e' || *s == 'E')) {
            const char *e = s + 1;
            if (e < end && (*e == '+' || *e == '-'))
                ++e;
            if (e < end && is_digit(*e)) {
                while (e < end && is_digit(*e))
                    ++e;
                s = e;
            }
        }
        double v = 0;
        const auto r = std::from_chars(first, s, v, std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != s || !std::isfinite(v))
            return false;
        out = v;
        p = s;
        return true;
    }

    // Blank-separated token into out[size]; at most size-1 characters are kept, the rest of
    // the token is consumed.
    bool token(char *out, std::size_t size)
    {
        skip_space();
        if (at_end() || size == 0)
            return false;
        std::size_t n = 0;
        while (p < end && !is_space(*p)) {
            if (n + 1 < size)
                out[n++] = *p;
            ++p;
        }
        out[n] = '\0';
        return true;
    }
    // Token as a view into the text.
    bool token(std::string_view &out)
    {
        skip_space();
        if (at_end())
            return false;
        const char *start = p;
        while (p < end && !is_space(*p))
            ++p;
        out = std::string_view(start, static_cast<std::size_t>(p - start));
        return true;
    }
};

// True when the whole text (white space around it aside) is one such number or integer.
bool ParseWholeDouble(const char *text, double *value);
bool ParseWholeInt(const char *text, int *value);
