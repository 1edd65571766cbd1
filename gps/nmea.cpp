#include "gps/nmea.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxFields = 24;

// The fields between the commas, after the "$GPxxx" head and before the checksum.
struct Fields {
    std::string_view f[kMaxFields];
    std::size_t n = 0;
    std::string_view operator[](std::size_t i) const { return i < n ? f[i] : std::string_view(); }
};

Fields split(std::string_view body)
{
    Fields out;
    while (out.n < kMaxFields) {
        const std::size_t comma = body.find(',');
        out.f[out.n++] = body.substr(0, comma);
        if (comma == std::string_view::npos) break;
        body.remove_prefix(comma + 1);
    }
    return out;
}

bool number(std::string_view text, double &out)
{
    if (text.empty() || text.size() > 31) return false;
    char buf[32];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    char *end = nullptr;
    const double v = std::strtod(buf, &end);
    if (end != buf + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// hhmmss(.sss) as seconds since midnight.
bool time_of_day(std::string_view text, double &out)
{
    double v = 0;
    // Checked before any conversion: a value past 23:59:61 would overflow the int hours.
    if (text.size() < 6 || !number(text, v) || !(v >= 0 && v < 240000)) return false;
    const int hh = int(v / 10000), mm = int(v / 100) % 100;
    const double ss = v - hh * 10000 - mm * 100;
    if (hh > 23 || mm > 59 || ss >= 61) return false;
    out = hh * 3600.0 + mm * 60.0 + ss;
    return true;
}

// (d)ddmm.mmmm with its hemisphere letter as signed degrees.
bool coordinate(std::string_view value, std::string_view hemisphere, double limit, double &out)
{
    double v = 0;
    if (!number(value, v) || v < 0 || hemisphere.size() != 1) return false;
    const double degrees = std::floor(v / 100), minutes = v - degrees * 100;
    if (minutes >= 60) return false;
    double d = degrees + minutes / 60;
    const char h = hemisphere[0];
    if (h == 'S' || h == 'W') d = -d;
    else if (h != 'N' && h != 'E') return false;
    if (std::fabs(d) > limit) return false;
    out = d;
    return true;
}

int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool NmeaSentenceValid(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.size() < 7 || (line[0] != '$' && line[0] != '!')) return false;
    const std::size_t star = line.rfind('*');
    if (star == std::string_view::npos) return true;
    if (star + 3 != line.size()) return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    const int hi = hex(line[star + 1]), lo = hex(line[star + 2]);
    return hi >= 0 && lo >= 0 && unsigned(hi * 16 + lo) == sum;
}

void NmeaEpochs::begin_epoch(double tod)
{
    current_ = NmeaFix{};
    current_.fix.status = 1;   // the receiver talks
    current_.fix.mode = mode_;
    open_ = true;
    time_of_day_ = tod;
    heading_in_epoch_ = false;
}

void NmeaEpochs::take_heading(double degrees)
{
    if (!open_ || !std::isfinite(degrees)) return;
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0) degrees += 360.0;
    heading_ = degrees;
    heading_tod_ = time_of_day_;
    heading_in_epoch_ = true;
}

bool NmeaEpochs::feed(std::string_view line, NmeaFix &done)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') return false;
    if (!NmeaSentenceValid(line)) {
        ++skipped_;
        return false;
    }
    const std::size_t star = line.rfind('*');
    const Fields f = split(line.substr(1, star == std::string_view::npos ? line.npos : star - 1));
    const std::string_view head = f[0];
    if (head.size() != 5) return false;   // "GPRMC": talker and type
    const std::string_view type = head.substr(2);

    // A sentence with a time of day other than the epoch's begins a new epoch.
    bool completed = false;
    double tod = -1;
    if ((type == "RMC" || type == "GGA") && time_of_day(f[1], tod) &&
        (!open_ || std::fabs(tod - time_of_day_) > 1e-3)) {
        if (open_) {
            completed = finish(done);
        }
        begin_epoch(tod);
    } else if (!open_ && (type == "RMC" || type == "GGA" || type == "VTG" || type == "GSA")) {
        begin_epoch(-1);
    }

    GpsServedFix &fix = current_.fix;
    double a = 0, b = 0;
    if (type == "RMC") {
        if (f[2] == "A" && coordinate(f[3], f[4], 90, a) && coordinate(f[5], f[6], 180, b)) {
            fix.has_position = true;
            fix.lat = a;
            fix.lon = b;
        }
        if (f[2] == "A" && number(f[7], a) && a >= 0) {
            fix.has_speed = true;
            fix.speed = a;
        }
        double date = 0;
        if (f[9].size() == 6 && number(f[9], date)) {
            const int d = int(date / 10000), m = int(date / 100) % 100, y = int(date) % 100;
            if (d >= 1 && d <= 31 && m >= 1 && m <= 12) {
                day_ = d;
                month_ = m;
                year_ = y < 80 ? 2000 + y : 1900 + y;
            }
        }
    } else if (type == "GGA") {
        const std::string_view quality = f[6];
        if (!quality.empty() && quality != "0" && coordinate(f[2], f[3], 90, a) &&
            coordinate(f[4], f[5], 180, b)) {
            fix.has_position = true;
            fix.lat = a;
            fix.lon = b;
            if (quality == "2") fix.status = 2;   // differential
            if (number(f[9], a)) {
                fix.has_altitude = true;
                fix.altitude = a;
            }
        }
    } else if (type == "VTG") {
        // NMEA 2 marks the units ("...,5.5,N,10.2,K"); older receivers give bare fields.
        std::size_t at = 3;
        for (std::size_t i = 2; i < f.n; ++i)
            if (f[i] == "N") {
                at = i - 1;
                break;
            }
        if (number(f[at], a) && a >= 0) {
            fix.has_speed = true;
            fix.speed = a;
        }
    } else if (type == "HDT") {
        if ((f[2] == "T" || f[2].empty()) && number(f[1], a) && a >= 0 && a <= 360) take_heading(a);
    } else if (type == "THS") {
        // Only an autonomous heading: V is "not valid", E estimated, M entered by hand,
        // S simulated.
        if (f[2] == "A" && number(f[1], a) && a >= 0 && a <= 360) take_heading(a);
    } else if (type == "HDG") {
        // Sensor heading, deviation, variation: magnetic to true needs the variation.
        double dev = 0;
        const bool dev_ok = f[2].empty() ? f[3].empty()
                                         : number(f[2], dev) && (f[3] == "E" || f[3] == "W");
        if (dev_ok && number(f[1], a) && a >= 0 && a <= 360 && number(f[4], b) && b >= 0 && b <= 180 &&
            (f[5] == "E" || f[5] == "W"))
            take_heading(a + (f[3] == "W" ? -dev : dev) + (f[5] == "W" ? -b : b));
    } else if (type == "GSA") {
        if (f[2].size() == 1 && f[2][0] >= '1' && f[2][0] <= '3') mode_ = fix.mode = f[2][0] - '0';
    }
    return completed;
}

bool NmeaEpochs::finish(NmeaFix &done)
{
    if (!open_) return false;
    open_ = false;
    done = current_;
    GpsServedFix &fix = done.fix;
    // Without a GSA the mode follows from what the epoch delivered.
    if (fix.mode < 0) fix.mode = !fix.has_position ? 1 : fix.has_altitude ? 3 : 2;
    // A receiver reporting no fix has no position to offer, whatever a sentence said.
    if (fix.mode == 1) fix.has_position = false;
    double age = -1;
    if (heading_in_epoch_) {
        age = 0;
    } else if (heading_tod_ >= 0 && time_of_day_ >= 0) {
        age = time_of_day_ - heading_tod_;
        if (age < 0) age += 86400;   // past midnight
    }
    fix.has_heading = age >= 0 && age <= kGpsHeadingMaxAge;
    if (fix.has_heading) fix.heading = heading_;
    if (year_ > 0 && time_of_day_ >= 0) {
        std::tm tm{};
        tm.tm_year = year_ - 1900;
        tm.tm_mon = month_ - 1;
        tm.tm_mday = day_;
        done.time = timegm(&tm) + static_cast<std::time_t>(std::lround(time_of_day_));
        done.has_time = true;
        fix.has_time = true;
        fix.time = done.time;
    }
    return true;
}
