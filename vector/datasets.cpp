#include "vector/datasets.h"

#include "vector/boxes.h"
#include "vector/drawtool.h"
#include "vector/label.h"
#include "vector/mapped_file.h"
#include "vector/vmap_records.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Region {
    const char *dataset, *dir;
};
const Region kRegions[] = {
    {"USA", "USA"},       {"MEXICO", "mexico"},       {"CENTRALAM", "centralam"},
    {"SOUTHAM", "southam"}, {"CANADA", "canada"},     {"SASAUS", "sasaus"},
    {"ANTARTICA", "antartica"}, {"EURNASIA", "eurnasia"}, {"AFRICA", "africa"},
    // The world's lakes, in one directory of their own so that they can be drawn after the
    // land of every region.
    {"LAKES", "lakes"},
};

// A file that cannot be opened: the message and errno, for the error dialog.
void report(VectorMap &map, const char *where, const std::string &path, int errnum)
{
    map.errors.push_back(Failure{std::string(where) + ": " + path, errnum});
}

void note_damage(VectorMap &map, const Failure &f)
{
    map.damage += f.message;
    map.damage += '\n';
}

bool is_directory(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool meets_view(const VectorMap &map, const MicroBox &b)
{
    return BoxesMeet(b.west, b.south, b.east, b.north, map.viewWest, map.viewSouth, map.viewEast,
                     map.viewNorth);
}

// True the first time a file is found damaged in this run.
bool first_fault(VectorMap &map, const std::string &path) { return map.told_damaged.insert(path).second; }

void draw_county_tiles(VectorCanvas &c, VectorMap &map)
{
    const std::string index = map.data_dir + "/index";
    FILE *f = std::fopen(index.c_str(), "r");
    if (!f) {
        report(map, "DrawDatasets", index, errno);
        return;
    }
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        line[std::strcspn(line, "\n")] = '\0';
        if (!line[0]) continue;
        IndexLine il;
        if (Result<void> read = ParseIndexLine(line, il); !read) {
            if (first_fault(map, index)) note_damage(map, read.failure());
            continue;
        }
        if (!meets_view(map, il.box)) continue;
        const std::string group = map.data_dir + "/" + il.code + "/";
        if (!is_directory(group)) continue;
        DIR *d = ::opendir(group.c_str());
        if (!d) {
            report(map, "DrawDatasets", group, errno);
            continue;
        }
        while (dirent *e = ::readdir(d)) {
            size_t digits = std::strspn(e->d_name, "0123456789");
            if (!digits) continue;
            const std::string county = group + std::string(e->d_name, digits) + "/";
            MappedFile box_file;
            MicroBox box;
            if (!box_file.open(county + "places.lyr")) {
                report(map, "DrawDatasets", county + "places.lyr", errno);
                continue;
            }
            if (!ReadTileBox(box_file.data(), box_file.size(), box)) {
                if (first_fault(map, county + "places.lyr"))
                    note_damage(map, Fail("file size = " + std::to_string(box_file.size()) +
                                          ", offset = 32, size = 16"));
                continue;
            }
            box_file.reset();
            if (meets_view(map, box)) DrawLayers(c, map, county);
        }
        ::closedir(d);
    }
    std::fclose(f);
}

}  // namespace

void DrawDatasets(VectorCanvas &c, VectorMap &map)
{
    for (int i = 0; i < map.datasets.count; ++i) {
        const StyleEntry &e = map.datasets.entry[i];
        if (!e.enabled) continue;
        if (std::strcmp(e.name, "GRID") == 0) {
            if (map.grid_on) DrawGrid(c, map, e.line);
        } else if (std::strcmp(e.name, "BACK") == 0) {
            if (map.globeLonSpan == 360.0f) DrawGlobe(c, map, e.fill);
        } else if (std::strcmp(e.name, "CITIES") == 0) {
            LabelCities(c, map, e);
        } else if (std::strcmp(e.name, "*") == 0) {
            draw_county_tiles(c, map);
        } else {
            for (const auto &r : kRegions)
                if (std::strcmp(e.name, r.dataset) == 0)
                    DrawLayers(c, map, map.data_dir + "/" + r.dir + "/");
        }
    }
}

void DrawLayers(VectorCanvas &c, VectorMap &map, const std::string &dir)
{
    for (int i = 0; i < map.layers.count; ++i) {
        const StyleEntry &layer = map.layers.entry[i];
        if (!layer.enabled) continue;
        const std::string base = dir + layer.name;
        if (::access((base + ".lyr").c_str(), F_OK) == 0) DrawObjects(c, map, base, layer);
    }
}

void DrawObjects(VectorCanvas &c, VectorMap &map, const std::string &path, const StyleEntry &layer)
{
    MappedFile sum, obj;
    if (!sum.open(path + ".sum")) {
        report(map, "DrawObjects", path + ".sum", errno);
        return;
    }
    if (!obj.open(path + ".obj")) {
        report(map, "DrawObjects", path + ".obj", errno);
        return;
    }
    const StyleBlock *line = &layer.line, *fill = &layer.fill, *point = &layer.point;
    bool skip_code = false;
    char prev_code[4] = "";
    bool have_prev = false;
    const size_t whole = sum.size() / kSummaryRecordSize * kSummaryRecordSize;
    if (whole != sum.size() && first_fault(map, path + ".sum"))
        note_damage(map, Fail("file size = " + std::to_string(sum.size()) + ", offset = " +
                              std::to_string(whole) + ", size = " + std::to_string(kSummaryRecordSize)));
    for (size_t at = 0; at < whole; at += kSummaryRecordSize) {
        SummaryRecord rec = ReadSummaryRecord(sum.data() + at);
        if (rec.offset < 0) continue;
        if (!meets_view(map, rec.box)) continue;
        ObjectHeader &h = map.object;
        if (Result<void> read = ReadObjectHeader(obj.data(), obj.size(), rec.offset, h); !read) {
            if (first_fault(map, path + ".obj")) note_damage(map, read.failure());
            continue;
        }
        if (!have_prev || std::memcmp(h.code, prev_code, 4) != 0) {
            const StyleEntry *f = nullptr;
            skip_code = false;
            if (MatchFeature(map, h.code, &f)) {
                skip_code = !f->enabled;
                line = &f->line, fill = &f->fill, point = &f->point;
            } else {
                line = &layer.line, fill = &layer.fill, point = &layer.point;
            }
            std::memcpy(prev_code, h.code, 4);
            have_prev = true;
        }
        if (skip_code) continue;
        // The vertices are copied out of the mapping into the drawing's buffer.
        if (map.vertex_buffer.size() < h.vertices_size)
            map.vertex_buffer.resize(h.vertices_size + h.vertices_size / 20);
        std::memcpy(map.vertex_buffer.data(), h.vertices, h.vertices_size);
        ObjectHeader copy = h;
        copy.vertices = map.vertex_buffer.data();
        switch (h.type) {
        case 3: DrawPoint(c, map, rec, *point); break;
        case 4: DrawLines(c, map, copy, rec.box, *line); break;
        case 5: DrawPolygon(c, map, copy, rec.box, *fill, *line); break;
        default:
            // Told as it always was: the name and the type, with no line end of its own.
            if (first_fault(map, path + ".obj")) map.damage += path + "(" + std::to_string(h.type) + "):";
            break;
        }
    }
}
