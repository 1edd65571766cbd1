// The importer: OGR's S-57 driver applies the updates and assembles the geometry; this file
// copies what the portrayal and the reports use into the cached form, with the object class
// and attribute names from GDAL's own tables.
#include "enc/import.h"

#include "base/replace_file.h"
#include "enc/cell_files.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// One row of GDAL's quoted CSV tables.
std::vector<std::string> csv_row(const std::string &line)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') cells.back() += '"', ++i;
            else if (ch == '"') quoted = false;
            else cells.back() += ch;
        } else if (ch == '"') quoted = true;
        else if (ch == ',') cells.emplace_back();
        else if (ch != '\r') cells.back() += ch;
    }
    return cells;
}

std::vector<std::vector<std::string>> read_gdal_table(const char *name)
{
    std::vector<std::vector<std::string>> rows;
    const char *path = CPLFindFile("gdal", name);
    if (!path) return rows;
    std::ifstream f(path);
    std::string line;
    std::getline(f, line);   // the column names
    while (std::getline(f, line))
        if (!line.empty()) rows.push_back(csv_row(line));
    return rows;
}

struct Tables {
    std::map<std::string, std::pair<int, std::string>> classes;   // acronym: code, name
    struct Attr {
        int code;
        std::string name;
        char type;
    };
    std::map<std::string, Attr> attrs;
    std::multimap<int, std::pair<int, std::string>> meanings;     // attribute code: id, text

    void load()
    {
        for (const auto &r : read_gdal_table("s57objectclasses.csv"))
            if (r.size() >= 3) classes[r[2]] = {std::atoi(r[0].c_str()), r[1]};
        for (const auto &r : read_gdal_table("s57attributes.csv"))
            if (r.size() >= 4) attrs[r[2]] = {std::atoi(r[0].c_str()), r[1], r[3].empty() ? 'A' : r[3][0]};
        for (const auto &r : read_gdal_table("s57expectedinput.csv"))
            if (r.size() >= 3) meanings.insert({std::atoi(r[0].c_str()), {std::atoi(r[1].c_str()), r[2]}});
    }
};

int32_t fixed(double deg) { return static_cast<int32_t>(std::lround(deg * 1e7)); }

class Builder {
public:
    Builder(EncCell &c, const Tables &t, const fs::path &dir) : c_(c), t_(t), dir_(dir) {}

    uint16_t class_of(const std::string &acronym)
    {
        auto it = class_ix_.find(acronym);
        if (it != class_ix_.end()) return it->second;
        EncClass k;
        k.acronym = acronym;
        auto d = t_.classes.find(acronym);
        if (d != t_.classes.end()) {
            k.code = static_cast<uint16_t>(d->second.first);
            k.name = d->second.second;
        } else k.name = acronym;
        c_.classes.push_back(k);
        return class_ix_[acronym] = static_cast<uint16_t>(c_.classes.size() - 1);
    }

    // -1: not an attribute of the standard (OGR's own fields: RCID, PRIM, LNAM, ...).
    int attr_of(const std::string &acronym)
    {
        auto it = attr_ix_.find(acronym);
        if (it != attr_ix_.end()) return it->second;
        auto d = t_.attrs.find(acronym);
        int ix = -1;
        if (d != t_.attrs.end()) {
            EncAttrDef a;
            a.code = static_cast<uint16_t>(d->second.code);
            a.acronym = acronym;
            a.name = d->second.name;
            a.type = d->second.type;
            c_.attr_defs.push_back(a);
            ix = static_cast<int>(c_.attr_defs.size() - 1);
            auto [lo, hi] = t_.meanings.equal_range(d->second.code);
            for (auto m = lo; m != hi; ++m)
                c_.meanings.push_back({static_cast<uint16_t>(ix), static_cast<uint16_t>(m->second.first), m->second.second});
        }
        return attr_ix_[acronym] = ix;
    }

    uint32_t string_of(const std::string &s)
    {
        auto it = string_ix_.find(s);
        if (it != string_ix_.end()) return it->second;
        c_.strings.push_back(s);
        return string_ix_[s] = static_cast<uint32_t>(c_.strings.size() - 1);
    }

    // A text file the cell names, read once (a name of another folder is not followed).
    void add_text(const std::string &name)
    {
        if (name.empty() || name.find('/') != std::string::npos || c_.text(name)) return;
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(dir_, ec)) {
            const std::string n = e.path().filename().string();
            if (n.size() == name.size() && strcasecmp(n.c_str(), name.c_str()) == 0 && e.is_regular_file(ec)) {
                std::ifstream f(e.path(), std::ios::binary);
                std::ostringstream ss;
                ss << f.rdbuf();
                c_.texts.push_back({name, ss.str()});
                return;
            }
        }
    }

    void add_ring(OGRGeometryH ring, EncObject &o)
    {
        const int n = OGR_G_GetPointCount(ring);
        if (n <= 0) return;
        c_.parts.push_back({static_cast<uint32_t>(c_.points.size()), static_cast<uint32_t>(n)});
        ++o.part_count;
        for (int i = 0; i < n; ++i) add_point(OGR_G_GetY(ring, i), OGR_G_GetX(ring, i), o);
    }

    void add_point(double lat, double lon, EncObject &o)
    {
        const EncPoint p{fixed(lat), fixed(lon)};
        c_.points.push_back(p);
        o.south = std::min(o.south, p.lat);
        o.north = std::max(o.north, p.lat);
        o.west = std::min(o.west, p.lon);
        o.east = std::max(o.east, p.lon);
    }

    void add_geometry(OGRGeometryH g, EncObject &o)
    {
        switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
        case wkbPoint:
        case wkbLineString:
            add_ring(g, o);
            break;
        case wkbPolygon:
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) add_ring(OGR_G_GetGeometryRef(g, i), o);
            break;
        case wkbMultiPoint: {
            // Soundings: one part, a depth for each point.
            const int n = OGR_G_GetGeometryCount(g);
            c_.parts.push_back({static_cast<uint32_t>(c_.points.size()), static_cast<uint32_t>(n)});
            ++o.part_count;
            o.first_depth = static_cast<uint32_t>(c_.depths.size());
            for (int i = 0; i < n; ++i) {
                OGRGeometryH p = OGR_G_GetGeometryRef(g, i);
                add_point(OGR_G_GetY(p, 0), OGR_G_GetX(p, 0), o);
                c_.depths.push_back(OGR_G_GetZ(p, 0));
            }
            break;
        }
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) add_geometry(OGR_G_GetGeometryRef(g, i), o);
            break;
        default:
            break;
        }
    }

    void add_feature(OGRFeatureH f, uint16_t cls, OGRFeatureDefnH defn)
    {
        EncObject o;
        o.cls = cls;
        o.south = o.west = INT32_MAX;
        o.north = o.east = INT32_MIN;
        o.first_part = static_cast<uint32_t>(c_.parts.size());
        o.first_attr = static_cast<uint32_t>(c_.attrs.size());
        const int prim_field = OGR_FD_GetFieldIndex(defn, "PRIM");
        const int prim = prim_field >= 0 ? OGR_F_GetFieldAsInteger(f, prim_field) : 255;
        o.prim = prim >= 1 && prim <= 3 ? static_cast<EncPrim>(prim) : EncPrim::none;
        if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) add_geometry(g, o);
        if (o.part_count == 0) {
            o.prim = EncPrim::none;
            o.south = o.west = o.north = o.east = 0;
        } else {
            c_.south = std::min(c_.south, o.south);
            c_.north = std::max(c_.north, o.north);
            c_.west = std::min(c_.west, o.west);
            c_.east = std::max(c_.east, o.east);
        }
        const int nf = OGR_FD_GetFieldCount(defn);
        for (int i = 0; i < nf; ++i) {
            if (!OGR_F_IsFieldSetAndNotNull(f, i)) continue;
            OGRFieldDefnH fd = OGR_FD_GetFieldDefn(defn, i);
            const int a = attr_of(OGR_Fld_GetNameRef(fd));
            if (a < 0) continue;
            std::string v;
            const OGRFieldType type = OGR_Fld_GetType(fd);
            if (type == OFTStringList) {
                char **list = OGR_F_GetFieldAsStringList(f, i);
                for (int k = 0; list && list[k]; ++k) v += (k ? "," : "") + std::string(list[k]);
            } else if (type == OFTIntegerList) {
                int n = 0;
                const int *list = OGR_F_GetFieldAsIntegerList(f, i, &n);
                for (int k = 0; k < n; ++k) v += (k ? "," : "") + std::to_string(list[k]);
            } else {
                v = OGR_F_GetFieldAsString(f, i);
            }
            while (!v.empty() && v.back() == ' ') v.pop_back();
            if (v.empty()) continue;
            c_.attrs.push_back({static_cast<uint16_t>(a), string_of(v)});
            ++o.attr_count;
            const std::string &acr = c_.attr_defs[a].acronym;
            if (acr == "TXTDSC" || acr == "NTXTDS") add_text(v);
        }
        c_.objects.push_back(o);
    }

private:
    EncCell &c_;
    const Tables &t_;
    fs::path dir_;
    std::unordered_map<std::string, uint16_t> class_ix_;
    std::unordered_map<std::string, int> attr_ix_;
    std::unordered_map<std::string, uint32_t> string_ix_;
};

GDALDatasetH open_cell(const std::string &path, bool apply)
{
    const char *options[] = {apply ? "UPDATES=APPLY" : "UPDATES=IGNORE", "SPLIT_MULTIPOINT=OFF",
                             "ADD_SOUNDG_DEPTH=OFF", "RETURN_PRIMITIVES=OFF", "RECODE_BY_DSSI=OFF",
                             nullptr};
    const char *drivers[] = {"S57", nullptr};
    return GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options, nullptr);
}

std::string field(OGRFeatureH f, const char *name)
{
    const int i = OGR_F_GetFieldIndex(f, name);
    if (i < 0 || !OGR_F_IsFieldSetAndNotNull(f, i)) return "";
    std::string v = OGR_F_GetFieldAsString(f, i);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
}

// The DSID record of one file of the cell (the base cell or one update, read alone).
bool read_dsid(const std::string &path, std::map<std::string, std::string> &out)
{
    GDALDatasetH ds = open_cell(path, false);
    if (!ds) return false;
    bool found = false;
    if (OGRLayerH l = GDALDatasetGetLayerByName(ds, "DSID")) {
        OGR_L_ResetReading(l);
        if (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
            for (const char *k : {"DSID_DSNM", "DSID_EDTN", "DSID_UPDN", "DSID_ISDT", "DSID_UADT", "DSPM_CSCL"})
                out[k] = field(f, k);
            OGR_F_Destroy(f);
            found = true;
        }
    }
    GDALClose(ds);
    return found;
}

// Whether the updates beside the base can be applied: each present, numbered on from the
// last, of the same edition. The first that fails is named in `note`.
bool updates_in_order(const CellFiles &files, const std::string &edition, std::string &note)
{
    int expected = 1;
    for (const auto &u : files.updates) {
        const std::string uname = fs::path(u.path).filename().string();
        if (u.number != expected) {
            char name[16];
            std::snprintf(name, sizeof name, ".%03d", expected);
            note = "update " + files.stem + name + " is missing (" + uname +
                   " follows it); showing the base cell without updates";
            return false;
        }
        std::map<std::string, std::string> d;
        if (!read_dsid(u.path, d)) {
            note = "update " + uname + " cannot be read; showing the base cell without updates";
            return false;
        }
        if (d["DSID_EDTN"] != edition || std::atoi(d["DSID_UPDN"].c_str()) != u.number) {
            note = "update " + uname + " is out of order (edition " + d["DSID_EDTN"] + ", update " +
                   d["DSID_UPDN"] + " where edition " + edition + ", update " + std::to_string(u.number) +
                   " belongs); showing the base cell without updates";
            return false;
        }
        ++expected;
    }
    return true;
}

void quiet_handler(CPLErr, CPLErrorNum, const char *) {}

}  // namespace

bool EncImport(const std::string &path, EncCell &out, std::string &why, void (*progress)(int))
{
    CellFiles files;
    if (!FindCellFiles(path, files, why)) return false;
    GDALAllRegister();
    CPLPushErrorHandler(quiet_handler);
    struct Pop {
        ~Pop() { CPLPopErrorHandler(); }
    } pop;

    std::map<std::string, std::string> base;
    if (!read_dsid(path, base)) {
        why = "not a readable S-57 cell (no data set record)";
        return false;
    }
    std::string note;
    const bool apply = updates_in_order(files, base["DSID_EDTN"], note);
    GDALDatasetH ds = open_cell(path, apply);
    if (!ds) {
        why = std::string("cannot be read: ") + CPLGetLastErrorMsg();
        return false;
    }

    EncCell c;
    c.south = c.west = INT32_MAX;
    c.north = c.east = INT32_MIN;
    if (!note.empty()) c.notes.push_back(note);
    c.source_key = files.key;
    c.source_path = CellAbsolutePath(path);
    Tables tables;
    tables.load();
    Builder b(c, tables, fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path());
    const int layers = GDALDatasetGetLayerCount(ds);
    for (int li = 0; li < layers; ++li) {
        OGRLayerH l = GDALDatasetGetLayer(ds, li);
        const std::string name = OGR_L_GetName(l);
        OGR_L_ResetReading(l);
        OGRFeatureDefnH defn = OGR_L_GetLayerDefn(l);
        if (name == "DSID") {
            if (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
                c.name = field(f, "DSID_DSNM");
                c.edition = field(f, "DSID_EDTN");
                c.update = field(f, "DSID_UPDN");
                c.issue_date = field(f, "DSID_ISDT");
                c.update_date = field(f, "DSID_UADT");
                c.scale = static_cast<uint32_t>(std::max(0, std::atoi(field(f, "DSPM_CSCL").c_str())));
                OGR_F_Destroy(f);
            }
            continue;
        }
        // The topology layers OGR lists beside the objects (empty unless primitives are asked for).
        if (name == "IsolatedNode" || name == "ConnectedNode" || name == "Edge" || name == "Face") continue;
        const uint16_t cls = b.class_of(name);
        while (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
            b.add_feature(f, cls, defn);
            OGR_F_Destroy(f);
        }
        if (progress) progress((li + 1) * 100 / std::max(layers, 1));
    }
    GDALClose(ds);
    if (c.objects.empty() || c.south > c.north) {
        why = "the cell holds no charted objects";
        return false;
    }
    if (c.scale == 0) {
        c.scale = 50000;
        c.notes.push_back("the cell gives no compilation scale; 1:50 000 assumed");
    }
    out = std::move(c);
    return true;
}

int EncImportCommand(const std::string &cell, const std::string &out)
{
    EncCell c;
    std::string why;
    if (!EncImport(cell, c, why, [](int p) { std::printf("progress %d\n", p), std::fflush(stdout); })) {
        std::fprintf(stderr, "%s: %s\n", cell.c_str(), why.c_str());
        return 1;
    }
    for (const auto &n : c.notes) std::fprintf(stderr, "%s: %s\n", cell.c_str(), n.c_str());
    if (!ReplaceFile(out, EncSerialise(c))) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
