// A cursor over one line of text with the scanning rules of the fixed text formats (GPS reply
// pieces, track log records): numbers and tokens skip leading blanks, literal characters must
// match exactly, tokens are bounded. Parsing never depends on the C locale and never accepts
// a non-finite number.
#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

struct FieldScanner {
    const char *p;
    const char *end;

    explicit FieldScanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}
    FieldScanner(const char *begin, const char *finish) : p(begin), end(finish) {}

    static bool is_space(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }
    bool at_end() const { return p >= end; }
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
    // Decimal integer with optional sign. More than eight digits count as a mismatch, so that
    // later arithmetic (calendar fields) cannot overflow.
    bool integer(int &out)
    {
        skip_space();
        const char *q = p;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negative = *q == '-';
            ++q;
        }
        const char *digits = q;
        long value = 0;
        while (q < end && *q >= '0' && *q <= '9') {
            if (q - digits >= 8)
                return false;
            value = value * 10 + (*q - '0');
            ++q;
        }
        if (q == digits)
            return false;
        p = q;
        out = static_cast<int>(negative ? -value : value);
        return true;
    }
    // Finite decimal number with optional sign (no hex, no inf or nan).
    bool real(double &out)
    {
        skip_space();
        const char *q = p;
        if (q + 1 < end && *q == '+' && q[1] != '-' && q[1] != '+')
            ++q;
        double value = 0.0;
        auto [next, ec] = std::from_chars(q, end, value, std::chars_format::general);
        if (ec != std::errc() || !std::isfinite(value))
            return false;
        p = next;
        out = value;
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
    // Token as a view (unbounded: it points into the line).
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
