#include "gpx/gpx_export.h"

#include "gpx/gpx_import.h"

#include "base/replace_file.h"
#include "route/route_file.h"
#include "route/route_model.h"
#include "tracklog/tracklog_format.h"

#include "objects/object_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string without_line_end(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

GpxResult write_track_log(GpxWriter &w, const std::string &path)
{
    std::FILE *in = std::fopen(path.c_str(), "rb");
    if (!in) return GpxResult::Fail(path + ": " + std::strerror(errno));
    TrackLogLineReader lines;
    TrackLogReaderOnFile(lines, in);
    std::string_view line;
    bool overlong = false, in_track = false, any_header = false, ok = true;
    while (ok && TrackLogReadLine(lines, line, overlong)) {
        if (overlong) continue;
        switch (ClassifyTrackLogLine(line)) {
        case TrackLogLineKind::header: {
            if (in_track) ok = w.SegmentEnd({}) && w.TrackEnd();
            GpxPathInfo info;
            info.start_line = std::string(line);
            ok = ok && w.TrackBegin(info) && w.SegmentBegin();
            in_track = any_header = true;
            break;
        }
        case TrackLogLineKind::end:
            if (!in_track) break;
            ok = w.SegmentEnd({std::string(line)}) && w.TrackEnd();
            in_track = false;
            break;
        case TrackLogLineKind::record: {
            if (!in_track) break;
            TrackLogRecord rec;
            if (ParseTrackLogRecord(line, rec) != 7) break;
            GpxPoint p;
            p.lat = rec.lat;
            p.lon = rec.lon;
            p.has_ele = true;
            p.ele = rec.altitude;
            if (rec.status != 1) {
                p.has_status = true;
                p.status = rec.status;
            }
            if (rec.speed != 0) {
                p.has_knots = true;
                p.knots = rec.speed;
            }
            std::time_t t = 0;
            if (TrackLogRecordTime(rec.dateText, rec.timeText, t)) {
                p.has_time = true;
                p.time = t;
            }
            // The record's own texts travel along unless the time gives them back exactly.
            if (TrackLogLineForPoint(p) != TrackLogRecordLine(TrackLogRecordText(rec.status, rec.lat, rec.lon, rec.speed, rec.altitude), rec.dateText, rec.timeText)) {
                p.date_text = rec.dateText;
                p.clock_text = rec.timeText;
            }
            ok = w.TrackPoint(p);
            break;
        }
        }
    }
    const bool read_error = std::ferror(in);
    std::fclose(in);
    if (read_error) return GpxResult::Fail(path + ": cannot be read");
    if (!any_header) return GpxResult::Fail(path + ": not a track log (no \"zarnlog\" header line)");
    if (ok && in_track) ok = w.SegmentEnd({}) && w.TrackEnd();
    if (!ok) return GpxResult::Fail("the GPX file cannot be written");
    return GpxResult::Ok();
}

}  // namespace

GpxResult WriteGpx(GpxWriter &w, const GpxExportInput &in)
{
    bool ok = true;
    if (in.objects)
        for (const MapObject *o = in.objects->head; o && ok; o = o->next) {
            if (o->kind != OBJ_STAMP) continue;
            GpxPoint p;
            p.lat = o->latitude;
            p.lon = o->longitude;
            p.name = o->name;
            p.has_stamp = true;
            p.stamp = o->stamp_index;
            ok = w.Waypoint(p);
        }
    for (const ExportRoute &r : in.routes) {
        if (!ok) break;
        GpxPathInfo info;
        info.name = r.name;
        info.header = without_line_end(r.header);
        ok = w.RouteBegin(info);
        for (const Waypoint &wp : r.waypoints) {
            if (!ok) break;
            GpxPoint p;
            p.lat = wp.latitude;
            p.lon = wp.longitude;
            p.name = wp.name;
            p.desc = wp.description;
            p.action = wp.action;
            p.has_alarm = true;
            p.alarm = wp.alarm_radius;
            ok = w.RoutePoint(p);
        }
        ok = ok && w.RouteEnd();
    }
    if (in.objects)
        for (const MapObject *o = in.objects->head; o && ok; o = o->next) {
            if (o->kind != OBJ_LINE) continue;
            GpxPathInfo info;
            info.is_line = true;
            ok = w.TrackBegin(info) && w.SegmentBegin();
            for (const ObjectPoint &pt : o->points) {
                if (!ok) break;
                GpxPoint p;
                p.lat = pt.latitude;
                p.lon = pt.longitude;
                ok = w.TrackPoint(p);
            }
            ok = ok && w.SegmentEnd({}) && w.TrackEnd();
        }
    if (!ok) return GpxResult::Fail("the GPX file cannot be written");
    if (!in.track_log.empty()) {
        GpxResult r = write_track_log(w, in.track_log);
        if (!r.ok) return r;
    }
    if (!w.Finish()) return GpxResult::Fail("the GPX file cannot be written");
    return GpxResult::Ok();
}

GpxResult ExportGpxFile(const std::string &path, const GpxExportInput &in)
{
    FileReplacement out(path);
    if (!out.Ok()) return GpxResult::Fail(path + ": " + std::strerror(out.Error()));
    GpxWriter w([&out](std::string_view b) { return out.Write(b); });
    GpxResult r = WriteGpx(w, in);
    if (!r.ok) {
        if (!out.Ok()) return GpxResult::Fail(path + ": " + std::strerror(out.Error()));
        return r;
    }
    if (!out.Commit()) return GpxResult::Fail(path + ": " + std::strerror(out.Error()));
    return GpxResult::Ok();
}

GpxResult LoadObjectsForExport(const std::string &path)
{
    std::string bytes;
    if (!ReadObjectFileBytes(path.c_str(), bytes)) return GpxResult::Fail(path + ": " + std::strerror(errno));
    MapObject *last = object_list.tail;
    const Result<ObjectFileNotes> read = ParseObjectFile(bytes, 0);
    if (ObjectParseStatus(read) != ObjectParseResult::ok && (!read || read.value().empty()))
        return GpxResult::Fail(path + ": not an object file (its first line is not \"zarn.obj 1\")");
    for (MapObject *o = last ? last->next : object_list.head; o; o = o->next)
        if (o->kind == OBJ_LINE) std::reverse(o->points.begin(), o->points.end());
    if (read && !read.value().empty()) {
        std::string first_message = read.value().front().message;
        while (!first_message.empty() && first_message.back() == '\n') first_message.pop_back();
        for (char &c : first_message)
            if (c == '\n') c = ' ';
        return GpxResult::Fail(path + ": " + first_message);
    }
    return GpxResult::Ok();
}

GpxResult LoadRouteForExport(const std::string &path, ExportRoute &out)
{
    const Result<RouteFileContents> r = route_read_file(path.c_str());
    if (!r) {
        std::string why = r.failure().message;
        while (!why.empty() && why.back() == '\n') why.pop_back();
        if (r.failure().system_error) why += std::string(" (") + std::strerror(r.failure().system_error) + ")";
        return GpxResult::Fail(path + ": " + why);
    }
    out.header = r->header;
    out.waypoints = r->waypoints;
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".zrou") == 0)
        base.erase(base.size() - 5);
    out.name = base;
    return GpxResult::Ok();
}
