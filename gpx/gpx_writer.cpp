#include "gpx/gpx_writer.h"

#include "gpx/gpx_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string GpxNumber(double v)
{
    if (!std::isfinite(v)) v = 0;
    if (v == 0) v = 0;   // no "-0"
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

namespace {

// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
std::size_t utf8_length(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0;   // overlong
    return n;
}

}  // namespace

void AppendGpxText(std::string &out, std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // XML 1.0 has no way to carry the other control characters.
                if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t n = utf8_length(s, i);
        if (n > 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
}

GpxWriter::GpxWriter(std::function<bool(std::string_view)> out) : out_(std::move(out)) {}

void GpxWriter::head()
{
    if (started_) return;
    started_ = true;
    buf_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"Zarn\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:zarn=\"";
    buf_ += kZarnGpxNamespace;
    buf_ += "\" xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
            "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
}

bool GpxWriter::flush(bool all)
{
    if (!ok_) return false;
    if (all || buf_.size() >= std::size_t{64} * 1024) {
        if (!out_(buf_)) ok_ = false;
        buf_.clear();
    }
    return ok_;
}

namespace {

void element(std::string &out, const char *indent, const char *name, std::string_view text)
{
    out += indent;
    out += '<';
    out += name;
    out += '>';
    AppendGpxText(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

}  // namespace

// wptType's children in the schema's order: ele, time, name, cmt, desc, sym, extensions.
void GpxWriter::point(const char *tag, const GpxPoint &p, const char *in)
{
    buf_ += in;
    buf_ += '<';
    buf_ += tag;
    buf_ += " lat=\"";
    buf_ += GpxNumber(p.lat);
    buf_ += "\" lon=\"";
    // The schema's longitudes stop short of 180: the same meridian is -180.
    buf_ += GpxNumber(p.lon >= 180.0 ? p.lon - 360.0 : p.lon);
    const bool children = p.has_ele || p.has_time || !p.name.empty() || !p.cmt.empty() ||
                          !p.desc.empty() || !p.sym.empty() || p.has_course || p.has_speed ||
                          p.has_knots || p.has_alarm || !p.action.empty() || p.has_stamp ||
                          p.has_status || !p.date_text.empty() || !p.clock_text.empty();
    if (!children) {
        buf_ += "\"/>\n";
        return;
    }
    buf_ += "\">\n";
    const std::string inner = std::string(in) + "  ";
    const char *i2 = inner.c_str();
    if (p.has_ele) element(buf_, i2, "ele", GpxNumber(p.ele));
    if (p.has_time) element(buf_, i2, "time", FormatGpxTime(p.time, p.time_fraction));
    if (!p.name.empty()) element(buf_, i2, "name", p.name);
    if (!p.cmt.empty()) element(buf_, i2, "cmt", p.cmt);
    if (!p.desc.empty()) element(buf_, i2, "desc", p.desc);
    if (!p.sym.empty()) element(buf_, i2, "sym", p.sym);
    const bool ext = p.has_course || p.has_speed || p.has_knots || p.has_alarm ||
                     !p.action.empty() || p.has_stamp || p.has_status || !p.date_text.empty() ||
                     !p.clock_text.empty();
    if (ext) {
        const std::string i3 = inner + "  ";
        buf_ += inner + "<extensions>\n";
        if (p.has_stamp) element(buf_, i3.c_str(), "zarn:stamp", std::to_string(p.stamp));
        if (p.has_alarm) element(buf_, i3.c_str(), "zarn:alarm", GpxNumber(p.alarm));
        if (!p.action.empty()) element(buf_, i3.c_str(), "zarn:action", p.action);
        if (p.has_status) element(buf_, i3.c_str(), "zarn:status", std::to_string(p.status));
        // GPX 1.1 has no speed: a 1.0 speed (m/s) is kept as knots, the unit of our logs.
        if (p.has_knots || p.has_speed)
            element(buf_, i3.c_str(), "zarn:speed",
                    GpxNumber(p.has_knots ? p.knots : p.speed * 3600.0 / 1852.0));
        if (p.has_course) element(buf_, i3.c_str(), "zarn:course", GpxNumber(p.course));
        if (!p.date_text.empty()) element(buf_, i3.c_str(), "zarn:date", p.date_text);
        if (!p.clock_text.empty()) element(buf_, i3.c_str(), "zarn:clock", p.clock_text);
        buf_ += inner + "</extensions>\n";
    }
    buf_ += in;
    buf_ += "</";
    buf_ += tag;
    buf_ += ">\n";
}

bool GpxWriter::Waypoint(const GpxPoint &p)
{
    head();
    point("wpt", p, "  ");
    return flush(false);
}

// rteType and trkType: name, cmt, desc, extensions, then the points.
void GpxWriter::path_head(const GpxPathInfo &info)
{
    if (!info.name.empty()) element(buf_, "    ", "name", info.name);
    if (!info.cmt.empty()) element(buf_, "    ", "cmt", info.cmt);
    if (!info.desc.empty()) element(buf_, "    ", "desc", info.desc);
    if (!info.header.empty() || info.is_line || !info.start_line.empty()) {
        buf_ += "    <extensions>\n";
        if (!info.header.empty()) element(buf_, "      ", "zarn:header", info.header);
        if (info.is_line) buf_ += "      <zarn:line/>\n";
        if (!info.start_line.empty()) element(buf_, "      ", "zarn:start", info.start_line);
        buf_ += "    </extensions>\n";
    }
}

bool GpxWriter::RouteBegin(const GpxPathInfo &info)
{
    head();
    buf_ += "  <rte>\n";
    path_head(info);
    return flush(false);
}

bool GpxWriter::RoutePoint(const GpxPoint &p)
{
    point("rtept", p, "    ");
    return flush(false);
}

bool GpxWriter::RouteEnd()
{
    buf_ += "  </rte>\n";
    return flush(false);
}

bool GpxWriter::TrackBegin(const GpxPathInfo &info)
{
    head();
    buf_ += "  <trk>\n";
    path_head(info);
    return flush(false);
}

bool GpxWriter::SegmentBegin()
{
    buf_ += "    <trkseg>\n";
    return flush(false);
}

bool GpxWriter::TrackPoint(const GpxPoint &p)
{
    point("trkpt", p, "      ");
    return flush(false);
}

bool GpxWriter::SegmentEnd(const GpxSegmentInfo &info)
{
    if (!info.end_line.empty()) {
        buf_ += "      <extensions>\n";
        if (!info.end_line.empty()) element(buf_, "        ", "zarn:end", info.end_line);
        buf_ += "      </extensions>\n";
    }
    buf_ += "    </trkseg>\n";
    return flush(false);
}

bool GpxWriter::TrackEnd()
{
    buf_ += "  </trk>\n";
    return flush(false);
}

bool GpxWriter::Finish()
{
    head();
    buf_ += "</gpx>\n";
    return flush(true);
}
