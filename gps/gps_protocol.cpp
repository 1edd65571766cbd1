// GPS server line protocol: reply decoding for the viewer, request scanning and reply
// formatting for the server.
#include "gps/gps_protocol.h"

#include "base/text_scanner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

GpsFix gps_fix;

namespace {

void parse_date_piece(GpsFix &fix, TextScanner c, std::time_t now, bool unknown)
{
    // A server without a time says "?": no date is shown, not the computer's clock.
    if (unknown) {
        fix.dateText[0] = fix.timeText[0] = '\0';
        fix.time = -1;
        return;
    }
    // The two tokens exactly as sent.
    TextScanner t = c;
    if (t.token(fix.dateText, sizeof fix.dateText))
        t.token(fix.timeText, sizeof fix.timeText);

    // Then the calendar time: fields not present keep the current UTC values.
    std::tm tm{};
    if (!gmtime_r(&now, &tm))
        return;
    int value = 0;
    bool ok = c.record_field(value);
    if (ok) tm.tm_mon = value - 1;
    ok = ok && c.literal('/') && c.record_field(value);
    if (ok) tm.tm_mday = value;
    ok = ok && c.literal('/') && c.record_field(value);
    if (ok) tm.tm_year = value - 1900;
    ok = ok && c.record_field(value);
    if (ok) tm.tm_hour = value;
    ok = ok && c.literal(':') && c.record_field(value);
    if (ok) tm.tm_min = value;
    ok = ok && c.literal(':') && c.record_field(value);
    if (ok) tm.tm_sec = value;
    tm.tm_isdst = 0;
    fix.time = timegm(&tm);
}

void parse_piece(GpsFix &fix, const char *begin, const char *end, std::time_t now)
{
    if (end - begin < 2 || begin[1] != '=')
        return;
    TextScanner c(begin + 2, end);
    int i = 0;
    double a = 0.0, b = 0.0;
    switch (begin[0]) {
    case 'S':
        if (c.record_field(i))
            fix.status = i;
        break;
    case 'M':
        if (c.record_field(i))
            fix.mode = i;
        break;
    case 'P':
        // Both coordinates or neither, and only positions that can exist on the globe.
        if (c.real(a) && c.real(b) && std::fabs(a) <= 90.0 && std::fabs(b) <= 180.0) {
            fix.lat = a;
            fix.lon = b;
            fix.has_position = true;
        } else if (end - begin == 3 && begin[2] == '?') {
            // The server has no position (no fix yet): the last one is not it.
            fix.has_position = false;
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
    case 'H':
        if (c.real(a) && a >= 0.0 && a <= 360.0) {
            fix.heading = a == 360.0 ? 0.0 : a;
            fix.has_heading = true;
        } else if (end - begin == 3 && begin[2] == '?') {
            fix.has_heading = false;
        }
        break;
    case 'D':
        parse_date_piece(fix, c, now, end - begin == 3 && begin[2] == '?');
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

bool FixUsable(const GpsFix &fix) { return fix.status >= 1 && fix.mode >= 2 && fix.has_position; }


void SplitGpsRequests(std::string_view bytes, std::vector<std::string> &out)
{
    std::string current;
    for (char ch : bytes) {
        switch (ch) {
        case 'S': case 'P': case 'D': case 'A': case 'V': case 'M': case 'H':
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
        case 'H':
            out += ",H=";
            if (fix.has_heading && std::isfinite(fix.heading))
                append_fixed(out, fix.heading, 1);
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

bool GpsHeadingKeeper::take(double degrees, double now)
{
    if (!std::isfinite(degrees) || degrees < 0.0 || degrees > 360.0)
        return false;
    heading = degrees == 360.0 ? 0.0 : degrees;
    at = now;
    return true;
}

void GpsHeadingKeeper::serve(GpsServedFix &fix, double now) const
{
    fix.has_heading = fresh(now);
    fix.heading = fix.has_heading ? heading : 0.0;
}

double GpsHeadingKeeper::wait(double now) const
{
    if (!fresh(now))
        return -1.0;
    return at + kGpsHeadingMaxAge - now;
}
