#include "gpx/gpx_reader.h"

#include "gpx/gpx_time.h"

#include <expat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// expat's allocations go through here so a hostile file (a huge attribute, a deep tree) meets
// a ceiling instead of the machine's memory. The suite has no user pointer: the count is per
// thread, and one parse runs on one thread.
thread_local std::size_t parser_memory = 0;

struct Block {
    std::size_t size;
    std::max_align_t align[1];
};
constexpr std::size_t kHead = offsetof(Block, align);

void *counted_malloc(std::size_t n)
{
    if (n > kGpxMaxParserMemory || parser_memory + n > kGpxMaxParserMemory) return nullptr;
    auto *b = static_cast<Block *>(std::malloc(kHead + n));
    if (!b) return nullptr;
    b->size = n;
    parser_memory += n;
    return reinterpret_cast<char *>(b) + kHead;
}

void counted_free(void *p)
{
    if (!p) return;
    auto *b = reinterpret_cast<Block *>(static_cast<char *>(p) - kHead);
    parser_memory -= b->size;
    std::free(b);
}

void *counted_realloc(void *p, std::size_t n)
{
    if (!p) return counted_malloc(n);
    auto *b = reinterpret_cast<Block *>(static_cast<char *>(p) - kHead);
    const std::size_t old = b->size;
    if (n > kGpxMaxParserMemory || parser_memory - old + n > kGpxMaxParserMemory) return nullptr;
    auto *nb = static_cast<Block *>(std::realloc(b, kHead + n));
    if (!nb) return nullptr;
    nb->size = n;
    parser_memory = parser_memory - old + n;
    return reinterpret_cast<char *>(nb) + kHead;
}

constexpr std::size_t kChunk = std::size_t{64} * 1024;   // bytes read at a time

const XML_Memory_Handling_Suite kSuite = {counted_malloc, counted_realloc, counted_free};

enum class Ns { gpx, ours, other };

enum class Ctx { root, gpx, wpt, rte, rtept, trk, trkseg, trkpt, point_ext, path_ext, seg_ext, field };

enum class Field {
    ele, time, name, cmt, desc, sym, course, speed,
    z_knots, z_alarm, z_action, z_stamp, z_status, z_date, z_clock, z_course,
    p_name, p_desc, p_cmt, z_header, z_line, s_start, s_end
};

struct Frame {
    Ctx ctx;
    Field field = Field::ele;
};

struct FieldName {
    const char *local;
    Field field;
};

const FieldName kPointFields[] = {{"ele", Field::ele},   {"time", Field::time},
                                  {"name", Field::name}, {"cmt", Field::cmt},
                                  {"desc", Field::desc}, {"sym", Field::sym},
                                  {"course", Field::course}, {"speed", Field::speed}};
const FieldName kOurPointFields[] = {{"speed", Field::z_knots},  {"alarm", Field::z_alarm},
                                     {"action", Field::z_action}, {"stamp", Field::z_stamp},
                                     {"status", Field::z_status}, {"date", Field::z_date},
                                     {"clock", Field::z_clock},   {"course", Field::z_course}};
const FieldName kPathFields[] = {{"name", Field::p_name}, {"desc", Field::p_desc},
                                 {"cmt", Field::p_cmt}};
const FieldName kOurPathFields[] = {{"header", Field::z_header}, {"line", Field::z_line},
                                    {"start", Field::s_start}};
const FieldName kOurSegmentFields[] = {{"end", Field::s_end}};

template <std::size_t N>
bool find_field(const FieldName (&table)[N], std::string_view local, Field &out)
{
    for (const FieldName &f : table)
        if (local == f.local) {
            out = f.field;
            return true;
        }
    return false;
}

std::string_view trim(std::string_view s)
{
    const char *ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

bool parse_real(std::string_view s, double &out)
{
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_int(std::string_view s, int &out)
{
    s = trim(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return false;
    out = v;
    return true;
}

class Reader {
public:
    Reader(const std::string &name, GpxSink &sink) : name_(name), sink_(sink)
    {
        parser_memory = 0;
        p_ = XML_ParserCreate_MM(nullptr, &kSuite, " ");
        if (!p_) return;
        XML_SetUserData(p_, this);
        XML_SetElementHandler(p_, &Reader::on_start, &Reader::on_end);
        XML_SetCharacterDataHandler(p_, &Reader::on_text);
        XML_SetEntityDeclHandler(p_, &Reader::on_entity);
        XML_SetParamEntityParsing(p_, XML_PARAM_ENTITY_PARSING_NEVER);
        stack_.push_back({Ctx::root});
    }
    ~Reader()
    {
        if (p_) XML_ParserFree(p_);
    }

    // One piece of the document; `last` for the end of it.
    bool feed(const char *data, std::size_t n, bool last)
    {
        if (!p_) return fail_plain("not enough memory to read it");
        while (n > 0 || last) {
            const int piece = static_cast<int>(n > (1u << 20) ? (1u << 20) : n);
            const bool final = last && static_cast<std::size_t>(piece) == n;
            if (XML_Parse(p_, data, piece, final) != XML_STATUS_OK) return parse_failed();
            data += piece;
            n -= static_cast<std::size_t>(piece);
            if (final) break;
        }
        return true;
    }

    bool feed_pull(const std::function<long(char *, std::size_t)> &read)
    {
        if (!p_) return fail_plain("not enough memory to read it");
        for (;;) {
            void *buf = XML_GetBuffer(p_, static_cast<int>(kChunk));
            if (!buf) return parse_failed();
            const long n = read(static_cast<char *>(buf), kChunk);
            if (n < 0) return fail_plain(std::string("cannot be read: ") + std::strerror(errno));
            if (XML_ParseBuffer(p_, static_cast<int>(n), n == 0) != XML_STATUS_OK)
                return parse_failed();
            if (n == 0) return true;
        }
    }

    GpxResult result() const { return failed_ ? GpxResult::Fail(message_) : GpxResult::Ok(); }

private:
    static void on_start(void *ud, const XML_Char *name, const XML_Char **attrs)
    {
        static_cast<Reader *>(ud)->start(name, attrs);
    }
    static void on_end(void *ud, const XML_Char *name) { static_cast<Reader *>(ud)->end(name); }
    static void on_text(void *ud, const XML_Char *s, int len)
    {
        static_cast<Reader *>(ud)->text(s, len);
    }
    static void on_entity(void *ud, const XML_Char *entity, int, const XML_Char *, int,
                          const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        auto *r = static_cast<Reader *>(ud);
        r->stop(std::string("declares the entity \"") + entity +
                "\"; entities are not accepted in a GPX file");
    }

    Ns split(const XML_Char *qname, std::string_view &local) const
    {
        std::string_view q(qname);
        const size_t blank = q.rfind(' ');
        if (blank == std::string_view::npos) {
            local = q;
            return Ns::gpx;   // files without a namespace are read as GPX all the same
        }
        local = q.substr(blank + 1);
        const std::string_view uri = q.substr(0, blank);
        if (uri == kGpx10Namespace || uri == kGpx11Namespace) return Ns::gpx;
        if (uri == kZarnGpxNamespace) return Ns::ours;
        return Ns::other;
    }

    void push_field(Field f)
    {
        text_.clear();
        stack_.push_back({Ctx::field, f});
    }

    bool position(const XML_Char **attrs, std::string_view element)
    {
        point_ = GpxPoint{};
        bool has_lat = false, has_lon = false;
        for (int i = 0; attrs[i]; i += 2) {
            if (std::strcmp(attrs[i], "lat") == 0) has_lat = parse_real(attrs[i + 1], point_.lat);
            else if (std::strcmp(attrs[i], "lon") == 0) has_lon = parse_real(attrs[i + 1], point_.lon);
        }
        if (!has_lat || !has_lon) {
            stop("a <" + std::string(element) + "> without a valid " + (has_lat ? "lon" : "lat"));
            return false;
        }
        char buf[96];
        if (std::fabs(point_.lat) > 90) {
            std::snprintf(buf, sizeof buf, "latitude %.9g is out of range (-90 to 90)", point_.lat);
            stop(buf);
            return false;
        }
        if (std::fabs(point_.lon) > 180) {
            std::snprintf(buf, sizeof buf, "longitude %.9g is out of range (-180 to 180)", point_.lon);
            stop(buf);
            return false;
        }
        return true;
    }

    void start(const XML_Char *qname, const XML_Char **attrs)
    {
        if (failed_) return;
        if (skip_ > 0) {
            ++skip_;
            return;
        }
        std::string_view local;
        const Ns ns = split(qname, local);
        Field f;
        switch (stack_.back().ctx) {
        case Ctx::root:
            if (ns != Ns::gpx || local != "gpx") {
                stop("not a GPX file (its document is <" + std::string(local) + ">)");
                return;
            }
            stack_.push_back({Ctx::gpx});
            return;
        case Ctx::gpx:
            if (ns == Ns::gpx && local == "wpt") {
                if (position(attrs, local)) stack_.push_back({Ctx::wpt});
                return;
            }
            if (ns == Ns::gpx && (local == "rte" || local == "trk")) {
                path_ = GpxPathInfo{};
                path_begun_ = false;
                stack_.push_back({local == "rte" ? Ctx::rte : Ctx::trk});
                return;
            }
            break;
        case Ctx::wpt:
        case Ctx::rtept:
        case Ctx::trkpt:
            if (ns == Ns::gpx && local == "extensions") {
                stack_.push_back({Ctx::point_ext});
                return;
            }
            if ((ns == Ns::gpx && find_field(kPointFields, local, f)) ||
                (ns == Ns::ours && find_field(kOurPointFields, local, f))) {
                push_field(f);
                return;
            }
            break;
        case Ctx::point_ext:
            if (ns == Ns::ours && find_field(kOurPointFields, local, f)) {
                push_field(f);
                return;
            }
            break;
        case Ctx::rte:
        case Ctx::trk: {
            const bool route = stack_.back().ctx == Ctx::rte;
            if (ns == Ns::gpx && local == "extensions") {
                stack_.push_back({Ctx::path_ext});
                return;
            }
            if ((ns == Ns::gpx && find_field(kPathFields, local, f)) ||
                (ns == Ns::ours && find_field(kOurPathFields, local, f))) {
                push_field(f);
                return;
            }
            if (ns == Ns::gpx && route && local == "rtept") {
                if (!begin_path(true)) return;
                if (position(attrs, local)) stack_.push_back({Ctx::rtept});
                return;
            }
            if (ns == Ns::gpx && !route && local == "trkseg") {
                if (!begin_path(false)) return;
                segment_ = GpxSegmentInfo{};
                if (!sink_.SegmentBegin()) return refused();
                stack_.push_back({Ctx::trkseg});
                return;
            }
            break;
        }
        case Ctx::path_ext:
            if (ns == Ns::ours && find_field(kOurPathFields, local, f)) {
                push_field(f);
                return;
            }
            break;
        case Ctx::trkseg:
            if (ns == Ns::gpx && local == "trkpt") {
                if (position(attrs, local)) stack_.push_back({Ctx::trkpt});
                return;
            }
            if (ns == Ns::gpx && local == "extensions") {
                stack_.push_back({Ctx::seg_ext});
                return;
            }
            break;
        case Ctx::seg_ext:
            if (ns == Ns::ours && find_field(kOurSegmentFields, local, f)) {
                push_field(f);
                return;
            }
            break;
        case Ctx::field:
            break;
        }
        skip_ = 1;
    }

    bool begin_path(bool route)
    {
        if (path_begun_) return true;
        path_begun_ = true;
        if (!(route ? sink_.RouteBegin(path_) : sink_.TrackBegin(path_))) {
            refused();
            return false;
        }
        return true;
    }

    void refused() { stop(sink_.refusal.empty() ? "refused" : sink_.refusal); }

    void end(const XML_Char *)
    {
        if (failed_) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        const Frame top = stack_.back();
        stack_.pop_back();
        switch (top.ctx) {
        case Ctx::field: apply(top.field); break;
        case Ctx::wpt:
            if (!sink_.Waypoint(point_)) refused();
            break;
        case Ctx::rtept:
            if (!sink_.RoutePoint(point_)) refused();
            break;
        case Ctx::trkpt:
            if (!sink_.TrackPoint(point_)) refused();
            break;
        case Ctx::rte:
            if (begin_path(true) && !sink_.RouteEnd()) refused();
            break;
        case Ctx::trk:
            if (begin_path(false) && !sink_.TrackEnd()) refused();
            break;
        case Ctx::trkseg:
            if (!sink_.SegmentEnd(segment_)) refused();
            break;
        default: break;
        }
    }

    void apply(Field f)
    {
        GpxPoint &p = point_;
        const std::string_view t = trim(text_);
        double v = 0;
        int i = 0;
        switch (f) {
        case Field::ele: if (parse_real(t, v)) { p.has_ele = true; p.ele = v; } break;
        case Field::time: p.has_time = ParseGpxTime(t, p.time, p.time_fraction); break;
        case Field::name: p.name = t; break;
        case Field::cmt: p.cmt = t; break;
        case Field::desc: p.desc = t; break;
        case Field::sym: p.sym = t; break;
        case Field::course:
        case Field::z_course: if (parse_real(t, v)) { p.has_course = true; p.course = v; } break;
        case Field::speed: if (parse_real(t, v)) { p.has_speed = true; p.speed = v; } break;
        case Field::z_knots: if (parse_real(t, v)) { p.has_knots = true; p.knots = v; } break;
        case Field::z_alarm: if (parse_real(t, v)) { p.has_alarm = true; p.alarm = v; } break;
        case Field::z_action: p.action = t; break;
        case Field::z_stamp:
            if (parse_int(t, i) && i >= 0 && i < 16) { p.has_stamp = true; p.stamp = i; }
            break;
        case Field::z_status: if (parse_int(t, i)) { p.has_status = true; p.status = i; } break;
        case Field::z_date: p.date_text = t; break;
        case Field::z_clock: p.clock_text = t; break;
        case Field::p_name: path_.name = t; break;
        case Field::p_desc: path_.desc = t; break;
        case Field::p_cmt: path_.cmt = t; break;
        case Field::z_header: path_.header = t; break;
        case Field::z_line: path_.is_line = true; break;
        case Field::s_start: path_.start_line = t; break;
        case Field::s_end: segment_.end_line = t; break;
        }
    }

    void text(const XML_Char *s, int len)
    {
        if (skip_ > 0 || stack_.back().ctx != Ctx::field || failed_) return;
        if (text_.size() + static_cast<std::size_t>(len) > kGpxMaxText) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "a text of more than %zu bytes", kGpxMaxText);
            stop(buf);
            return;
        }
        text_.append(s, static_cast<std::size_t>(len));
    }

    void stop(const std::string &why)
    {
        if (failed_) return;
        failed_ = true;
        char where[64];
        std::snprintf(where, sizeof where, ", line %lu: ",
                      static_cast<unsigned long>(XML_GetCurrentLineNumber(p_)));
        message_ = name_ + where + why;
        XML_StopParser(p_, XML_FALSE);
    }

    bool fail_plain(const std::string &why)
    {
        if (!failed_) {
            failed_ = true;
            message_ = name_ + ": " + why;
        }
        return false;
    }

    bool parse_failed()
    {
        if (failed_) return false;
        const XML_Error code = XML_GetErrorCode(p_);
        if (code == XML_ERROR_NO_MEMORY) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "needs more than the %zu MB a GPX file may take to read",
                          kGpxMaxParserMemory >> 20);
            stop(buf);
            return false;
        }
        std::string why = XML_ErrorString(code);
        if (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN ||
            code == XML_ERROR_UNCLOSED_CDATA_SECTION)
            why += " (the file ends too early)";
        else if (stack_.size() == 1)
            why = "not XML (" + why + ")";
        stop(why);
        return false;
    }

    const std::string &name_;
    GpxSink &sink_;
    XML_Parser p_ = nullptr;
    std::vector<Frame> stack_;
    int skip_ = 0;
    std::string text_;
    GpxPoint point_;
    GpxPathInfo path_;
    bool path_begun_ = false;
    GpxSegmentInfo segment_;
    bool failed_ = false;
    std::string message_;
};

}  // namespace

GpxResult ReadGpx(std::string_view bytes, const std::string &name, GpxSink &sink)
{
    Reader r(name, sink);
    r.feed(bytes.data(), bytes.size(), true);
    return r.result();
}

GpxResult ReadGpxPull(const std::function<long(char *, std::size_t)> &read, const std::string &name,
                      GpxSink &sink)
{
    Reader r(name, sink);
    r.feed_pull(read);
    return r.result();
}

GpxResult ReadGpxStream(std::FILE *in, const std::string &name, GpxSink &sink)
{
    return ReadGpxPull(
        [in](char *buf, std::size_t n) -> long {
            const std::size_t got = std::fread(buf, 1, n, in);
            if (got == 0 && std::ferror(in)) return -1;
            return static_cast<long>(got);
        },
        name, sink);
}

GpxResult ReadGpxFile(const std::string &path, GpxSink &sink)
{
    std::FILE *in = std::fopen(path.c_str(), "rb");
    if (!in) return GpxResult::Fail(path + ": " + std::strerror(errno));
    GpxResult r = ReadGpxStream(in, path, sink);
    std::fclose(in);
    return r;
}
