#include "gpx/gpx_import.h"

#include "base/replace_file.h"
#include "objects/object_file.h"
#include "route/route_file.h"
#include "route/route_model.h"
#include "tracklog/tracklog_format.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

void GpxCounts::Add(const GpxPoint &p)
{
    if (!has_bounds) {
        has_bounds = true;
        min_lat = max_lat = p.lat;
        min_lon = max_lon = p.lon;
        return;
    }
    min_lat = std::min(min_lat, p.lat);
    max_lat = std::max(max_lat, p.lat);
    min_lon = std::min(min_lon, p.lon);
    max_lon = std::max(max_lon, p.lon);
}

bool GpxCountingSink::Waypoint(const GpxPoint &p)
{
    ++counts.waypoints;
    counts.Add(p);
    return true;
}
bool GpxCountingSink::RouteBegin(const GpxPathInfo &)
{
    ++counts.routes;
    return true;
}
bool GpxCountingSink::RoutePoint(const GpxPoint &p)
{
    ++counts.route_points;
    counts.Add(p);
    return true;
}
bool GpxCountingSink::TrackBegin(const GpxPathInfo &)
{
    ++counts.tracks;
    return true;
}
bool GpxCountingSink::SegmentBegin()
{
    ++counts.segments;
    return true;
}
bool GpxCountingSink::TrackPoint(const GpxPoint &p)
{
    ++counts.track_points;
    counts.Add(p);
    return true;
}

std::string GpxCountsText(const GpxCounts &c)
{
    char buf[512];
    int n = std::snprintf(buf, sizeof buf,
                          "waypoints %lld\nroutes %lld\nroute points %lld\ntracks %lld\n"
                          "track segments %lld\ntrack points %lld\n",
                          c.waypoints, c.routes, c.route_points, c.tracks, c.segments,
                          c.track_points);
    std::string out(buf, static_cast<size_t>(n));
    if (c.has_bounds) {
        std::snprintf(buf, sizeof buf, "bounds %.9f %.9f %.9f %.9f\n", c.min_lat, c.min_lon,
                      c.max_lat, c.max_lon);
        out += buf;
    } else {
        out += "bounds none\n";
    }
    return out;
}

std::string RouteFileStem(std::string_view name)
{
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ' ';
        out += keep ? static_cast<char>(c) : '_';
        if (out.size() >= 100) break;
    }
    // No hidden file, no "." or "..", no blanks at the ends.
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(0, 1);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.empty()) out = "route";
    return out;
}

namespace {

void date_clock(int64_t t, char *date, size_t dn, char *clock, size_t cn)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    std::snprintf(date, dn, "%02d/%02d/%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    std::snprintf(clock, cn, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// A text from a file becomes one token of a log line: no blanks, no line ends.
std::string token(std::string_view s, const char *fallback)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    if (out.empty() || out.size() > 31) return fallback;
    return out;
}

}  // namespace

std::string TrackLogLineForPoint(const GpxPoint &p)
{
    const int status = p.has_status ? p.status : 1;
    const double knots = p.has_knots ? p.knots : p.has_speed ? p.speed * 3600.0 / 1852.0 : 0.0;
    const double alt = p.has_ele ? p.ele : 0.0;
    char date[32] = "--/--/----", clock[32] = "--:--:--";
    if (p.has_time) date_clock(p.time, date, sizeof date, clock, sizeof clock);
    const std::string d = p.date_text.empty() ? std::string(date) : token(p.date_text, date);
    const std::string c = p.clock_text.empty() ? std::string(clock) : token(p.clock_text, clock);
    return TrackLogRecordLine(TrackLogRecordText(status, p.lat, p.lon, knots, alt), d, c);
}

GpxImportSink::GpxImportSink(std::function<bool(std::string_view)> track_out, std::time_t now)
    : track_out_(std::move(track_out)), now_(now)
{
}

bool GpxImportSink::object_room()
{
    if (++object_points_ <= kGpxMaxObjectPoints) return true;
    refusal = "more than " + std::to_string(kGpxMaxObjectPoints) +
              " waypoints and line points (the most one import takes)";
    return false;
}

bool GpxImportSink::Waypoint(const GpxPoint &p)
{
    ++counts.waypoints;
    counts.Add(p);
    if (!object_room()) return false;
    stamps.push_back({p.lat, p.lon, p.has_stamp ? p.stamp : 0, p.name});
    return true;
}

bool GpxImportSink::RouteBegin(const GpxPathInfo &info)
{
    ++counts.routes;
    if (static_cast<long long>(routes.size()) >= kGpxMaxRoutes) {
        refusal = "more than " + std::to_string(kGpxMaxRoutes) + " routes (the most one import takes)";
        return false;
    }
    ImportedRoute r;
    r.name = info.name;
    // A header of our own is kept only when the route reader would take it back.
    if (info.header.size() < kRouteLineBuffer - 1 &&
        info.header.compare(0, sizeof kRouteMagic - 1, kRouteMagic) == 0 &&
        info.header.find('\n') == std::string::npos)
        r.header = info.header + "\n";
    routes.push_back(std::move(r));
    return true;
}

bool GpxImportSink::RoutePoint(const GpxPoint &p)
{
    ++counts.route_points;
    counts.Add(p);
    ImportedRoute &r = routes.back();
    const std::string label = "route \"" + r.name.substr(0, 60) + "\"";
    if (static_cast<int>(r.waypoints.size()) >= kRouteCapacity) {
        refusal = label + " has more than " + std::to_string(kRouteCapacity) +
                  " waypoints (a route holds at most " + std::to_string(kRouteCapacity) + ")";
        return false;
    }
    ::Waypoint wp;
    wp.latitude = p.lat;
    wp.longitude = p.lon;
    wp.alarm_radius = p.has_alarm ? p.alarm : 0.0;
    const struct {
        int field;
        const std::string *text;
    } texts[] = {{kRouteFieldName, &p.name},
                 {kRouteFieldDescription, p.desc.empty() ? &p.cmt : &p.desc},
                 {kRouteFieldAction, &p.action}};
    for (const auto &t : texts) {
        if (t.text->empty()) continue;
        if (const char *why = route_text_refusal(wp, t.field, t.text->c_str())) {
            std::string one_line = why;
            for (char &c : one_line)
                if (c == '\n') c = ' ';
            const size_t cut = one_line.find(" The text was not stored");
            if (cut != std::string::npos) one_line.erase(cut);
            refusal = label + ", waypoint " + std::to_string(r.waypoints.size() + 1) + ": " + one_line;
            return false;
        }
        if (t.field == kRouteFieldName) wp.name = *t.text;
        else if (t.field == kRouteFieldDescription) wp.description = *t.text;
        else wp.action = *t.text;
    }
    r.waypoints.push_back(std::move(wp));
    return true;
}

bool GpxImportSink::TrackBegin(const GpxPathInfo &info)
{
    ++counts.tracks;
    in_line_ = info.is_line;
    start_line_ = info.start_line;
    if (in_line_) lines.emplace_back();
    return true;
}

bool GpxImportSink::write(std::string_view bytes)
{
    if (!track_out_ || track_out_(bytes)) return true;
    refusal = "the track log cannot be written";
    return false;
}

bool GpxImportSink::SegmentBegin()
{
    ++counts.segments;
    if (in_line_) return true;
    if (tracks_as_lines) lines.emplace_back();
    segment_open_ = true;
    header_written_ = false;
    has_last_time_ = false;
    return true;
}

// The section header: our own when the track carried one and the log reader takes it back,
// else the time of the first point, else the time of the import.
bool GpxImportSink::section_header(const GpxPoint *first)
{
    header_written_ = true;
    ++sections;
    std::string line;
    TrackLogSectionLine parsed;
    if (!start_line_.empty() && start_line_.size() < kTrackLogMaxLine &&
        ClassifyTrackLogLine(start_line_) == TrackLogLineKind::header &&
        ParseTrackLogSectionLine(start_line_, parsed)) {
        line = start_line_ + "\n";
        header_time_ = parsed.has_time ? parsed.utc : now_;
        own_section_ = true;
    } else {
        own_section_ = false;
        header_time_ = first && first->has_time ? first->time : now_;
        line = TrackLogHeaderLine(static_cast<std::time_t>(header_time_));
    }
    start_line_.clear();   // a second segment of the same track gets a header of its own
    return write(line);
}

bool GpxImportSink::TrackPoint(const GpxPoint &p)
{
    ++counts.track_points;
    counts.Add(p);
    if (in_line_) {
        if (!object_room()) return false;
        lines.back().push_back({p.lat, p.lon});
        return true;
    }
    if (tracks_as_lines) {
        if (!object_room()) return false;
        lines.back().push_back({p.lat, p.lon});
    }
    if (!header_written_ && !section_header(&p)) return false;
    if (p.has_time) {
        has_last_time_ = true;
        last_time_ = p.time;
    }
    return write(TrackLogLineForPoint(p));
}

bool GpxImportSink::SegmentEnd(const GpxSegmentInfo &info)
{
    if (in_line_) return true;
    if (!header_written_ && !section_header(nullptr)) return false;
    segment_open_ = false;
    TrackLogSectionLine parsed;
    if (!info.end_line.empty() && info.end_line.size() < kTrackLogMaxLine &&
        ClassifyTrackLogLine(info.end_line) == TrackLogLineKind::end &&
        ParseTrackLogSectionLine(info.end_line, parsed))
        return write(info.end_line + "\n");
    // A section of ours that had no end line (its recorder died) gets none now either.
    if (info.end_line.empty() && own_section_) return true;
    return write(TrackLogEndLine(static_cast<std::time_t>(has_last_time_ ? last_time_ : header_time_)));
}

bool GpxImportSink::TrackEnd()
{
    in_line_ = false;
    start_line_.clear();
    return true;
}

namespace {

bool is_directory(const std::string &path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string &path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

std::string errno_text(const std::string &path, int err)
{
    return path + ": " + std::strerror(err ? err : EIO);
}

// The object file text for what was imported, in list order: stamps, then lines.
std::string objects_text(const GpxImportSink &sink)
{
    ObjectList list;
    std::vector<std::unique_ptr<MapObject>> owned;
    auto link = [&](std::unique_ptr<MapObject> o) {
        o->prev = list.tail;
        if (list.tail) list.tail->next = o.get();
        else list.head = o.get();
        list.tail = o.get();
        owned.push_back(std::move(o));
    };
    for (const ImportedStamp &s : sink.stamps) {
        auto o = std::make_unique<MapObject>();
        o->kind = OBJ_STAMP;
        o->latitude = s.lat;
        o->longitude = s.lon;
        o->stamp_index = s.stamp;
        o->name = s.name;
        link(std::move(o));
    }
    for (const auto &points : sink.lines) {
        auto o = std::make_unique<MapObject>();
        o->kind = OBJ_LINE;
        o->points = points;
        o->capacity = static_cast<int32_t>(points.size());
        link(std::move(o));
    }
    return ObjectFileText(list);
}

// Copies an existing file of the user's into the replacement that will take its place.
bool copy_existing(const std::string &path, FileReplacement &to, std::string &first_line, int &err)
{
    std::FILE *in = std::fopen(path.c_str(), "rb");
    if (!in) {
        err = errno;
        return errno == ENOENT;
    }
    char buf[65536];
    size_t n;
    bool first = true;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
        if (first) {
            first_line.assign(buf, n);
            first_line = first_line.substr(0, first_line.find('\n'));
            first = false;
        }
        if (!to.Write(buf, n)) break;
    }
    const bool ok = !std::ferror(in) && to.Ok();
    err = ok ? 0 : (to.Ok() ? EIO : to.Error());
    std::fclose(in);
    return ok;
}

}  // namespace

GpxResult ImportGpxFiles(const std::string &gpx_path, const GpxImportFiles &files, std::time_t now,
                         GpxCounts &counts, std::vector<std::string> &written)
{
    if (!files.routes_dir.empty() && !is_directory(files.routes_dir))
        return GpxResult::Fail(files.routes_dir + ": not a directory");

    std::unique_ptr<FileReplacement> tracks;
    if (!files.tracks_path.empty()) {
        tracks = std::make_unique<FileReplacement>(files.tracks_path);
        if (!tracks->Ok()) return GpxResult::Fail(errno_text(files.tracks_path, tracks->Error()));
        std::string first;
        int err = 0;
        if (!copy_existing(files.tracks_path, *tracks, first, err))
            return GpxResult::Fail(errno_text(files.tracks_path, err));
        if (!first.empty() && ClassifyTrackLogLine(first) != TrackLogLineKind::header)
            return GpxResult::Fail(files.tracks_path + ": not a track log; it was left as it is");
    }
    FileReplacement *out = tracks.get();
    GpxImportSink sink(out ? std::function<bool(std::string_view)>(
                                 [out](std::string_view b) { return out->Write(b); })
                           : std::function<bool(std::string_view)>(),
                       now);
    GpxResult r = ReadGpxFile(gpx_path, sink);
    counts = sink.counts;
    if (!r.ok) return r;

    // Every route file is named and checked before any is written.
    std::vector<std::pair<std::string, std::string>> route_files;   // path, bytes
    if (!files.routes_dir.empty()) {
        std::set<std::string> taken;
        for (const ImportedRoute &route : sink.routes) {
            const std::string stem = RouteFileStem(route.name);
            std::string path;
            for (int k = 1;; ++k) {
                path = files.routes_dir + "/" + stem + (k > 1 ? "-" + std::to_string(k) : "") + ".zrou";
                if (!taken.count(path)) break;
            }
            if (exists(path))
                return GpxResult::Fail(path + ": a route file of that name exists; nothing was imported");
            taken.insert(path);
            MapObject o;
            o.kind = OBJ_ROUTE;
            o.waypoints = route.waypoints;
            route_files.emplace_back(path, route_file_text(o, route.header.empty() ? nullptr : &route.header, now));
        }
    }

    std::unique_ptr<FileReplacement> objects;
    if (!files.objects_path.empty()) {
        objects = std::make_unique<FileReplacement>(files.objects_path);
        if (!objects->Ok()) return GpxResult::Fail(errno_text(files.objects_path, objects->Error()));
        std::string text = objects_text(sink);
        std::string old;
        if (ReadObjectFileBytes(files.objects_path.c_str(), old)) {
            if (!old.empty() && old.rfind(kObjectFileHeader, 0) != 0)
                return GpxResult::Fail(files.objects_path + ": not an object file; it was left as it is");
            if (!old.empty()) text = old + text.substr(std::strlen(kObjectFileHeader));
        } else if (errno != ENOENT) {
            return GpxResult::Fail(errno_text(files.objects_path, errno));
        }
        objects->Write(text);
    }

    std::vector<std::unique_ptr<FileReplacement>> routes;
    for (const auto &[path, bytes] : route_files) {
        routes.push_back(std::make_unique<FileReplacement>(path));
        routes.back()->Write(bytes);
        if (!routes.back()->Ok()) return GpxResult::Fail(errno_text(path, routes.back()->Error()));
    }
    if (tracks && sink.sections > 0) {
        if (!tracks->Commit()) return GpxResult::Fail(errno_text(files.tracks_path, tracks->Error()));
        written.push_back(files.tracks_path);
    }
    if (objects && (!sink.stamps.empty() || !sink.lines.empty())) {
        if (!objects->Commit()) return GpxResult::Fail(errno_text(files.objects_path, objects->Error()));
        written.push_back(files.objects_path);
    }
    for (size_t i = 0; i < routes.size(); ++i) {
        if (!routes[i]->Commit()) return GpxResult::Fail(errno_text(route_files[i].first, routes[i]->Error()));
        written.push_back(route_files[i].first);
    }
    return GpxResult::Ok();
}
