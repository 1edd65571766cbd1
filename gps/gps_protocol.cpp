// GPS server line protocol: reply decoding for the viewer, request scanning and reply
// formatting for the server.
#include "gps/gps_protocol.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

GpsFix gps_fix;

namespace {

// A small cursor with the scanning rules of the reply forms: numbers and tokens skip leading
// blanks; literal characters must match exactly. Parsing never depends on the C locale.
struct Cursor {
    const char *p;
    const char *end;

    bool at_end() const { return p >= end; }
    void skip_space()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' ||
                           *p == '\v'))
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
    // Decimal integer with optional sign. Values beyond eight digits count as a mismatch so
    // that later calendar arithmetic cannot overflow.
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
    // Finite decimal number (no hex, no inf or nan).
    bool real(double &out)
    {
        skip_space();
        const char *q = p;
        if (q < end && *q == '+' && q + 1 < end && *(q + 1) != '-' && *(q + 1) != '+')
            ++q;
        double value = 0.0;
        auto [next, ec] = std::from_chars(q, end, value, std::chars_format::general);
        if (ec != std::errc() || !std::isfinite(value))
            return false;
        p = next;
        out = value;
        return true;
    }
    // Blank-separated token; at most size-1 characters are kept, the rest is consumed.
    bool token(char *out, std::size_t size)
    {
        skip_space();
        if (at_end())
            return false;
        std::size_t n = 0;
        while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' ||
                            *p == '\v')) {
            if (n + 1 < size)
                out[n++] = *p;
            ++p;
        }
        out[n] = '\0';
        return true;
    }
};

void parse_date_piece(GpsFix &fix, Cursor c, std::time_t now)
{
    // The two tokens exactly as sent.
    Cursor t = c;
    if (t.token(fix.dateText, sizeof fix.dateText))
        t.token(fix.timeText, sizeof fix.timeText);

    // Then the calendar time: fields not present keep the current UTC values.
    std::tm tm{};
    if (!gmtime_r(&now, &tm))
        return;
    int value = 0;
    bool ok = c.integer(value);
    if (ok) tm.tm_mon = value - 1;
    ok = ok && c.literal('/') && c.integer(value);
    if (ok) tm.tm_mday = value;
    ok = ok && c.literal('/') && c.integer(value);
    if (ok) tm.tm_year = value - 1900;
    ok = ok && c.integer(value);
    if (ok) tm.tm_hour = value;
    ok = ok && c.literal(':') && c.integer(value);
    if (ok) tm.tm_min = value;
    ok = ok && c.literal(':') && c.integer(value);
    if (ok) tm.tm_sec = value;
    tm.tm_isdst = 0;
    fix.time = timegm(&tm);
}

void parse_piece(GpsFix &fix, const char *begin, const char *end, std::time_t now)
{
    if (end - begin < 2 || begin[1] != '=')
        return;
    Cursor c{begin + 2, end};
    int i = 0;
    double a = 0.0, b = 0.0;
    switch (begin[0]) {
    case 'S':
        if (c.integer(i))
            fix.status = i;
        break;
    case 'M':
        if (c.integer(i))
            fix.mode = i;
        break;
    case 'P':
        // Both coordinates or neither, and only positions that can exist on the globe.
        if (c.real(a) && c.real(b) && std::fabs(a) <= 90.0 && std::fabs(b) <= 180.0) {
            fix.lat = a;
            fix.lon = b;
        }
        break;
    case 'A':
        if (c.real(a))
            fix.altitude = a;
        break;
    case 'V':
        if (c.real(a))
            fix.speed = a;
        break;
    case 'D':
        parse_date_piece(fix, c, now);
        break;
    default:
        break;
    }
}

void append_fixed(std::string &out, double value, int precision)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                   precision);
    if (ec != std::errc())
        out += '?';
    else
        out.append(buf, end);
}

}  // namespace

bool ParseGpsReply(GpsFix &fix, std::string_view line, std::time_t now)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.substr(0, 4) != "GPSD")
        return false;
    const char *p = line.data();
    const char *end = p + line.size();
    const char *comma = static_cast<const char *>(std::memchr(p, ',', line.size()));
    while (comma) {
        const char *piece = comma + 1;
        comma = static_cast<const char *>(std::memchr(piece, ',', end - piece));
        parse_piece(fix, piece, comma ? comma : end, now);
    }
    return true;
}

bool ParseGpsReply(GpsFix &fix, std::string_view line)
{
    return ParseGpsReply(fix, line, std::time(nullptr));
}

bool FixUsable(const GpsFix &fix) { return fix.status >= 1 && fix.mode >= 2; }

bool FixUsable() { return FixUsable(gps_fix); }

void SplitGpsRequests(std::string_view bytes, std::vector<std::string> &out)
{
    std::string current;
    for (char ch : bytes) {
        switch (ch) {
        case 'S': case 'P': case 'D': case 'A': case 'V': case 'M':
            if (current.size() < kGpsMaxRequestLetters)
                current += ch;
            break;
        case '\r': case '\n':
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
            break;
        default:
            break;
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
}

std::string FormatGpsReply(const GpsServedFix &fix, std::string_view letters)
{
    std::string out = "GPSD";
    for (char letter : letters) {
        switch (letter) {
        case 'S':
            out += ",S=";
            out += std::to_string(fix.status);
            break;
        case 'M':
            out += ",M=";
            if (fix.mode >= 0)
                out += std::to_string(fix.mode);
            else
                out += '?';
            break;
        case 'P':
            out += ",P=";
            if (fix.has_position && std::isfinite(fix.lat) && std::isfinite(fix.lon)) {
                append_fixed(out, fix.lat, 6);
                out += ' ';
                append_fixed(out, fix.lon, 6);
            } else {
                out += '?';
            }
            break;
        case 'A':
            out += ",A=";
            if (fix.has_altitude && std::isfinite(fix.altitude))
                append_fixed(out, fix.altitude, 1);
            else
                out += '?';
            break;
        case 'V':
            out += ",V=";
            if (fix.has_speed && std::isfinite(fix.speed))
                append_fixed(out, fix.speed, 1);
            else
                out += '?';
            break;
        case 'D': {
            out += ",D=";
            std::tm tm{};
            char buf[64];
            if (fix.has_time && gmtime_r(&fix.time, &tm) && tm.tm_year + 1900 >= 0 &&
                tm.tm_year + 1900 <= 9999) {
                std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1,
                              tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
                out += buf;
            } else {
                out += '?';
            }
            break;
        }
        default:
            break;
        }
    }
    out += "\r\n";
    return out;
}
