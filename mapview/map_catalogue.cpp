// The map catalogue: see map_catalogue.h.
#include "mapview/map_catalogue.h"
#include "base/save_file.h"

#include "profile/profile.h"
#include "profile/settings.h"
#include "base/folded_name.h"

#include <cctype>
#include <unordered_map>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Panels expanded from one chart set at most: a corrupt CHK/ count must not make millions
// of entries. Real sets number their panels with two digits.
constexpr long kMaxPanels = 999;
// Capacity of the CHK/ and K.. record buffers.
constexpr std::size_t kRecordCapacity = 256;

std::string join(const std::string &dir, const std::string &name)
{
    return dir + "/" + name;
}

// One line of a line-oriented text: up to the LF, cut at a NUL byte (the lines are C
// strings) and at `max` characters; the rest of an overlong line is dropped rather than
// read as a line of its own.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view &line, std::size_t max)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t lf = text_.find('\n', pos_);
        std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
        line = text_.substr(pos_, end - pos_);
        pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
        auto nul = line.find('\0');
        if (nul != std::string_view::npos)
            line = line.substr(0, nul);
        if (line.size() > max)
            line = line.substr(0, max);
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool ends_with_nocase(std::string_view s, std::string_view suffix)
{
    if (s.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

// "%d" as sscanf reads it: leading white space, a sign, digits; none without a digit.
std::optional<long> scan_int(const std::string &s)
{
    const char *p = s.c_str();
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p)
        return std::nullopt;
    return v;
}

void internal_error(MapDatabase &db, const char *text)
{
    db.messages.push_back({MapMessage::InternalError, text, {}});
}

// A panel named by a chart set must be a file of the map directory itself: a chart set
// comes from outside, and its FN= must not lead the viewer to other files.
// A set member's name from below the set file: no step up, nothing absolute, no empty part.
bool below_set(const std::string &fn)
{
    if (fn.empty() || fn[0] == '/') return false;
    size_t start = 0;
    while (start <= fn.size()) {
        const size_t end = std::min(fn.find('/', start), fn.size());
        const std::string part = fn.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> panel_file(MapDatabase &db, const std::string &set,
                                      std::optional<std::string> fn, bool subfolders)
{
    if (fn && (subfolders ? !below_set(*fn) : (fn->find('/') != std::string::npos || *fn == ".." || *fn == "."))) {
        db.messages.push_back({MapMessage::Error,
                               "Chart set " + set + " names a panel outside the map directory: " + *fn, {}});
        return std::nullopt;
    }
    return fn;
}

std::string errno_text(int err)
{
    return std::strerror(err);
}

void expand_chart_set(MapDatabase &db, const std::string &mapdir, const std::string &file,
                      const std::string &description, const ChartSetReader &reader, int16_t type,
                      bool subfolders)
{
    Result<std::unique_ptr<ChartSetFile>> opened = reader.open(mapdir, file);
    if (!opened) {
        const Failure &f = opened.failure();
        db.messages.push_back({MapMessage::Error, f.message, f.system_error ? errno_text(f.system_error) : ""});
        return;
    }
    const ChartSetFile &set = *opened.value();
    auto chk = set.field("CHK/", nullptr, kRecordCapacity);
    std::optional<long> n = chk ? scan_int(*chk) : std::nullopt;
    if (n && *n == 1) {
        MapDbEntry e;
        e.flags = MAPDB_PANEL;
        e.type = type;
        e.file = set.field("K01", "FN=", kRecordCapacity);
        if (!e.file)
            internal_error(db, "No BSB FN= record!");
        else
            e.file = panel_file(db, file, e.file, subfolders);
        e.name = set.field("K01", "NA=", kRecordCapacity);
        if (!e.name)
            internal_error(db, "No BSB NA= record!");
        db.entries.push_back(std::move(e));
    } else if (n && *n > 1) {
        MapDbEntry group;
        group.flags = MAPDB_GROUP;
        group.name = description;
        db.entries.push_back(std::move(group));
        long count = std::min(*n, kMaxPanels);
        for (long k = 1; k <= count; ++k) {
            char key[24];   // room for any long the compiler cannot rule out
            std::snprintf(key, sizeof key, "K%02ld/", k);
            MapDbEntry e;
            e.flags = MAPDB_PANEL | MAPDB_MEMBER;
            e.type = type;
            e.name = set.field(key, "NA=", kRecordCapacity);
            if (!e.name)
                internal_error(db, "No BSB NA= record!");
            e.file = set.field(key, "FN=", kRecordCapacity);
            if (!e.file)
                internal_error(db, "No BSB FN= record!");
            else
                e.file = panel_file(db, file, e.file, subfolders);
            db.entries.push_back(std::move(e));
        }
    }
}

const MapFileKind *set_kind_of(const std::string &file)
{
    for (const MapFileKind &k : MapFileKinds())
        if (k.set_suffix && ends_with_nocase(file, k.set_suffix)) return &k;
    return nullptr;
}

}  // namespace

MapDatabase parse_map_db(std::string_view text, const std::string &mapdir,
                         const ChartSetReader *reader)
{
    MapDatabase db;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line, kMapLineMax)) {
        // A CR of a CR LF file belongs to the line end, not to the name or description.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#')
            continue;
        std::size_t sep = line.find_first_of(" \t");
        std::string file(line.substr(0, sep));
        // Without a separator there is no description: the file name stands for it.
        std::string description = sep == std::string_view::npos ? file : std::string(line.substr(sep + 1));
        const MapFileKind *set_kind = set_kind_of(file);
        const ChartSetReader *set_reader = set_kind ? (reader ? reader : set_kind->set_reader) : nullptr;
        if (set_reader) {
            expand_chart_set(db, mapdir, file, description, *set_reader, set_kind->type, set_kind->set_in_subfolders);
        } else {
            MapDbEntry e;
            e.file = std::move(file);
            e.name = std::move(description);
            db.entries.push_back(std::move(e));
        }
    }
    return db;
}

Result<MapDatabase> read_map_db(const std::string &mapdir, const ChartSetReader *reader)
{
    std::string path = join(mapdir, "map.db");
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        const int e = errno;
        return Failure{"Can't open map database!\n", e};
    }
    std::string text;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, got);
    std::fclose(f);
    return parse_map_db(text, mapdir, reader);
}

std::vector<std::string> map_entry_labels(const std::vector<MapDbEntry> &entries)
{
    std::unordered_map<std::string, int> uses;
    for (const MapDbEntry &e : entries)
        if (!(e.flags & MAPDB_GROUP)) ++uses[e.name.value_or("")];
    std::vector<std::string> labels;
    labels.reserve(entries.size());
    for (const MapDbEntry &e : entries) {
        std::string label = e.name.value_or("");
        if (!(e.flags & MAPDB_GROUP) && e.file && uses[label] > 1) {
            const std::size_t slash = e.file->rfind('/');
            label += " (" + (slash == std::string::npos ? *e.file : e.file->substr(slash + 1)) + ")";
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

std::vector<MapTreeNode> map_tree(const std::vector<MapDbEntry> &entries)
{
    std::vector<MapTreeNode> root;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        MapTreeNode node;
        node.entry = &entries[i];
        if (entries[i].flags & MAPDB_GROUP) {
            while (i + 1 < entries.size() && (entries[i + 1].flags & MAPDB_MEMBER))
                node.members.push_back(&entries[++i]);
        }
        root.push_back(std::move(node));
    }
    return root;
}

Result<void> check_map_directory(const std::string &mapdir)
{
    struct stat st {};
    if (::stat(mapdir.c_str(), &st) != 0) {
        const int e = errno;
        return Failure{"There is a problem with your map directory\n" + mapdir + "\n\nAborting...\n", e};
    }
    if (!S_ISDIR(st.st_mode))
        return Fail(mapdir + " is listed as your map directory,\nbut it is not a directory!\n\nAborting...");
    std::string db = join(mapdir, "map.db");
    if (::stat(db.c_str(), &st) != 0) {
        const int e = errno;
        return Failure{"There is a problem with your map database\n" + db + "\n\nAborting...\n", e};
    }
    if (!S_ISREG(st.st_mode))
        return Fail(db + " is listed as your map database,\nbut it is not a regular file!\n\nAborting...");
    return {};
}

Result<std::string> check_map_file(const std::string &mapdir, const std::string &name, bool fold)
{
    auto fail = [&](const char *what, const std::string &n) { return Fail(std::string(what) + join(mapdir, n)); };
    // A folded name that names no file falls back to the name as written, as the chart
    // reader does when it opens the panel.
    std::string chosen = fold ? resolve_folded_name(mapdir, name).substr(mapdir.size() + 1) : name;
    struct stat st {};
    if (::stat(join(mapdir, chosen).c_str(), &st) != 0)
        return fail("  File does not exist: \n\n", chosen + "\n");
    if (!S_ISREG(st.st_mode))
        return fail("  Not a regular file: \n\n", chosen);
    int fd = ::open(join(mapdir, chosen).c_str(), O_RDONLY);
    if (fd < 0)
        return fail("  Can't open for read: \n\n", chosen);
    ::close(fd);
    return chosen;
}

Result<MapChoice> choose_map_entry(const std::string &mapdir, const MapDbEntry &entry)
{
    if (!entry.file || (entry.flags & MAPDB_GROUP))
        return Fail("");   // a folder: nothing to open, nothing to say
    // A panel opens as its set's kind; a file listed by its own name as the kind that knows it
    // (a single chart opens as a chart, as a chart set's panel does).
    std::string name = *entry.file;
    const MapFileKind *kind = (entry.flags & MAPDB_PANEL) ? MapFileKindOfType(entry.type)
                                                          : identify_map_file(mapdir, name);
    Result<std::string> file = check_map_file(mapdir, name, kind && kind->fold_names);
    if (!file)
        return file.failure();
    return MapChoice{std::move(file).value(), kind ? kind->type : MAP_IMAGE};
}

MapDescription parse_map_description(std::string_view text)
{
    MapDescription d;
    std::string *fields[] = {&d.title, &d.line2, &d.line3, &d.line4, &d.line5, &d.line6};
    LineReader lines(text);
    std::string_view line;
    for (std::string *field : fields) {
        if (!lines.next(line, kMapLineMax))
            break;
        auto cr = line.find('\r');
        *field = std::string(line.substr(0, cr));
    }
    return d;
}

std::optional<MapDescription> read_map_description(const std::string &path)
{
    FILE *f = FopenRegularFile(path.c_str());
    if (!f)
        return std::nullopt;
    // Six lines are all that is read; a huge file is not read whole for them.
    std::string text;
    int lf = 0;
    int c;
    while (lf < 6 && (c = std::getc(f)) != EOF) {
        text.push_back(static_cast<char>(c));
        if (c == '\n')
            ++lf;
    }
    std::fclose(f);
    return parse_map_description(text);
}

int16_t startup_map_type(const std::string &mapdir, const std::string &current_map)
{
    std::string name = current_map;
    const MapFileKind *kind = identify_map_file(mapdir, name);
    return kind ? kind->type : MAP_IMAGE;
}

bool is_description_text(std::string_view head)
{
    // Titles may carry Latin-1 or UTF-8; a picture, a TIFF or a compressed file has bytes no
    // text line holds (a NUL, or control codes other than the line and page ends).
    for (unsigned char c : head)
        if (c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1a) ||
            c == 0x7f)
            return false;
    // A picture map's XPM is text too, but it is the image a description names.
    return !head.starts_with("/* XPM */") && !head.starts_with("! XPM2");
}

bool file_is_description(const std::string &path)
{
    FILE *f = FopenRegularFile(path.c_str());
    if (!f)
        return false;
    char head[2048];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return is_description_text(std::string_view(head, n));
}

std::string unknown_map_file_text(const std::string &mapdir, const std::string &name)
{
    std::string kinds;
    for (const MapFileKind &k : MapFileKinds())
        if (k.what && *k.what) kinds += std::string(k.what) + ", ";
    if (!kinds.empty()) kinds.replace(kinds.size() - 2, 2, " or ");
    return "  Not a map file of a known kind: \n\n" + join(mapdir, name) + "\n\nA map is " + kinds +
           "a map description file.";
}

int16_t description_map_type(const MapDescription &d)
{
    return d.line2.empty() ? MAP_VECTOR : MAP_IMAGE;
}

bool description_is_geotiff(const MapDescription &d)
{
    return d.line3 == "DRG";
}

Result<void> note_map_history(const char *name, const char *profile_path)
{
    namespace k = settings;
    const std::string current = ReadSetting(k::kCurrentMap, profile_path);
    if (current == name)
        return {};
    for (int i = 3; i >= 0; --i) {
        const std::string value = ReadSetting(*k::kMapHistory[i], profile_path);
        if (!value.empty())
            WriteSetting(*k::kMapHistory[i + 1], value.c_str(), profile_path);
    }
    if (!current.empty())
        WriteSetting(k::kMap1, current.c_str(), profile_path);
    WriteSetting(k::kCurrentMap, name, profile_path);
    return PROFILE_Flush();
}
