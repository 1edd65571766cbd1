// AIS targets on the GPS server's line protocol.
#include "ais/ais_wire.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

void escape_into(std::string &out, const std::string &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (c == ',' || c == '%' || c < 0x20 || c >= 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(std::string_view in, std::string &out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size())
            return false;
        const int h = hex(in[i + 1]), l = hex(in[i + 2]);
        if (h < 0 || l < 0)
            return false;
        out += static_cast<char>(h * 16 + l);
        i += 2;
    }
    return true;
}

void add_number(std::string &out, double v, int decimals)
{
    if (!std::isfinite(v)) {
        out += '?';
        return;
    }
    char buf[48];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.append(buf, ec == std::errc() ? end : buf);
}

void add_int(std::string &out, long v, bool known)
{
    if (known)
        out += std::to_string(v);
    else
        out += '?';
}

template <class T>
bool read_int(std::string_view v, T &out)
{
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
}

bool read_double(std::string_view v, double &out)
{
    if (v == "?") {
        out = NAN;
        return true;
    }
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size() && std::isfinite(out);
}

bool read_optional_int(std::string_view v, int &out, int unknown)
{
    if (v == "?") {
        out = unknown;
        return true;
    }
    return read_int(v, out);
}

// Splits "K=V,K=V" after the leading word; calls f(key, value) for each; false when one
// piece has no '=' or f refuses it.
template <class F>
bool for_each_piece(std::string_view line, F f)
{
    std::size_t comma = line.find(',');
    while (comma != std::string_view::npos) {
        const std::size_t start = comma + 1;
        comma = line.find(',', start);
        const std::string_view piece =
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos || !f(piece.substr(0, eq), piece.substr(eq + 1)))
            return false;
    }
    return true;
}

std::string_view trim_line_end(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

char AisKindLetter(AisKind k)
{
    switch (k) {
    case AisKind::class_a: return 'A';
    case AisKind::class_b: return 'B';
    case AisKind::aid: return 'N';
    case AisKind::base_station: return 'S';
    default: return '?';
    }
}

bool ParseAisRequest(std::string_view line, std::int64_t &since)
{
    line = trim_line_end(line);
    if (line.substr(0, 3) != "ais")
        return false;
    line.remove_prefix(3);
    if (line.empty()) {
        since = 0;
        return true;
    }
    if (line[0] != ' ')
        return false;
    while (!line.empty() && line[0] == ' ')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    return read_int(line, since) && since >= 0;
}

std::string FormatAisRequest(std::int64_t since) { return "\nais " + std::to_string(since) + "\n"; }

std::string FormatAisTarget(const AisTarget &t, double now)
{
    std::string out = "AIST,M=";
    out += std::to_string(t.mmsi);
    out += ",K=";
    out += AisKindLetter(t.kind);
    out += t.own ? ",O=1,G=" : ",O=0,G=";
    add_number(out, std::fmax(0.0, now - t.last_report), 1);
    out += ",P=";
    if (t.has_position) {
        add_number(out, t.lat, 7);
        out += ' ';
        add_number(out, t.lon, 7);
    } else {
        out += '?';
    }
    out += ",V=";
    add_number(out, t.sog, 1);
    out += ",C=";
    add_number(out, t.cog, 1);
    out += ",H=";
    add_int(out, t.heading, t.heading >= 0);
    out += ",R=";
    add_int(out, t.turn, t.turn != kAisTurnNotAvailable);
    out += ",S=";
    add_int(out, t.status, t.status >= 0);
    out += ",TY=";
    add_int(out, t.shiptype, t.shiptype >= 0);
    out += ",D=";
    out += std::to_string(t.to_bow) + ' ' + std::to_string(t.to_stern) + ' ' +
           std::to_string(t.to_port) + ' ' + std::to_string(t.to_starboard);
    out += ",AT=";
    add_int(out, t.aid_type, t.aid_type >= 0);
    out += ",N=";
    escape_into(out, t.name);
    out += ",CS=";
    escape_into(out, t.callsign);
    out += ",DE=";
    escape_into(out, t.destination);
    out += "\r\n";
    return out;
}

bool ParseAisTarget(std::string_view line, double now, AisTarget &out)
{
    line = trim_line_end(line);
    if (line.substr(0, 5) != "AIST,")
        return false;
    AisTarget t;
    bool have_mmsi = false;
    const bool ok = for_each_piece(line, [&](std::string_view k, std::string_view v) {
        if (k == "M")
            return have_mmsi = read_int(v, t.mmsi);
        if (k == "K") {
            t.kind = v == "A" ? AisKind::class_a : v == "B" ? AisKind::class_b
                   : v == "N" ? AisKind::aid : v == "S" ? AisKind::base_station : AisKind::unknown;
            return true;
        }
        if (k == "O") {
            t.own = v == "1";
            return true;
        }
        if (k == "G") {
            double age = 0;
            if (!read_double(v, age) || std::isnan(age))
                return false;
            t.last_report = now - age;
            return true;
        }
        if (k == "P") {
            if (v == "?")
                return true;
            const std::size_t sp = v.find(' ');
            if (sp == std::string_view::npos || !read_double(v.substr(0, sp), t.lat) ||
                !read_double(v.substr(sp + 1), t.lon) || std::isnan(t.lat) || std::isnan(t.lon) ||
                std::fabs(t.lat) > 90.0 || std::fabs(t.lon) > 180.0)
                return false;
            t.has_position = true;
            return true;
        }
        if (k == "V") return read_double(v, t.sog);
        if (k == "C") return read_double(v, t.cog);
        if (k == "H") return read_optional_int(v, t.heading, -1);
        if (k == "R") return read_optional_int(v, t.turn, kAisTurnNotAvailable);
        if (k == "S") return read_optional_int(v, t.status, -1);
        if (k == "TY") return read_optional_int(v, t.shiptype, -1);
        if (k == "AT") return read_optional_int(v, t.aid_type, -1);
        if (k == "D")
            return std::sscanf(std::string(v).c_str(), "%d %d %d %d", &t.to_bow, &t.to_stern,
                               &t.to_port, &t.to_starboard) == 4;
        if (k == "N") return unescape(v, t.name);
        if (k == "CS") return unescape(v, t.callsign);
        if (k == "DE") return unescape(v, t.destination);
        return true;   // a field added later
    });
    if (!ok || !have_mmsi)
        return false;
    out = std::move(t);
    return true;
}

bool ParseAisHeader(std::string_view line, AisHeader &h)
{
    line = trim_line_end(line);
    if (line.substr(0, 4) != "AIS," || line == "AIS,?")
        return false;
    AisHeader r;
    bool have_t = false, have_n = false;
    const bool ok = for_each_piece(line, [&](std::string_view k, std::string_view v) {
        if (k == "T") return have_t = read_int(v, r.stamp);
        if (k == "N") return have_n = read_int(v, r.count);
        if (k == "MORE") {
            r.more = v == "1";
            return true;
        }
        return true;
    });
    if (!ok || !have_t || !have_n)
        return false;
    h = r;
    return true;
}

std::string AisAnswer(AisTargetTable &table, std::string_view line, double now)
{
    std::int64_t since = 0;
    if (!ParseAisRequest(line, since))
        return "AIS,?\r\n";
    std::vector<const AisTarget *> changed;
    bool more = false;
    const std::int64_t stamp = table.changed_since(since, kAisPageTargets, changed, more, now);
    std::string out = "AIS,T=" + std::to_string(stamp) + ",N=" + std::to_string(changed.size()) +
                      (more ? ",MORE=1\r\n" : ",MORE=0\r\n");
    for (const AisTarget *t : changed)
        out += FormatAisTarget(*t, now);
    return out;
}
