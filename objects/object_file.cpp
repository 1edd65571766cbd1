#include "objects/object_file.h"

#include "base/save_file.h"
#include "base/text_scanner.h"
#include "geo/coord_format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

const char kObjectFileHeader[] = "zarn.obj 1\n";

namespace {

// Lines are read in pieces of at most this many characters, as a 255-byte line buffer
// would take them: a longer line goes on as a further piece.
constexpr size_t kLinePiece = 254;

void append_coordinate_line(std::string &out, double latitude, double longitude)
{
    out += '\t';
    out += FormatLatitudeCompact(latitude).c_str();
    out += FormatLongitudeCompact(longitude).c_str();
    out += '\n';
}

// A cursor over the file's bytes: lines in pieces, and coordinates read across line ends.
struct Reader {
    std::string_view text;
    size_t pos = 0;

    bool at_end() const { return pos >= text.size(); }

    // The next piece of a line (newline kept), empty at the end.
    std::string_view next_line()
    {
        const size_t start = pos;
        while (pos < text.size() && pos - start < kLinePiece) {
            if (text[pos++] == '\n') break;
        }
        return text.substr(start, pos - start);
    }

    // One coordinate: white space, a number, one character, a number, one character, white
    // space. On a mismatch the cursor stays where the mismatch began (after the white
    // space), so the rest is read again as lines.
    bool coordinate(ObjectPoint &point)
    {
        TextScanner in(text.substr(pos));
        in.skip_space();
        pos = static_cast<size_t>(in.p - text.data());
        double lat = 0, lon = 0;
        if (!in.real(lat) || in.at_end()) return false;
        const char lat_letter = *in.p++;
        if (!in.real(lon) || in.at_end()) return false;
        const char lon_letter = *in.p++;
        in.skip_space();
        pos = static_cast<size_t>(in.p - text.data());
        point.latitude = DecodeCompactCoordinate(lat, lat_letter, 'S');
        point.longitude = DecodeCompactCoordinate(lon, lon_letter, 'W');
        return true;
    }
};

bool starts_with(std::string_view line, std::string_view word)
{
    return line.substr(0, word.size()) == word;
}

// The integer after the keyword and any blanks, as "keyword %d" reads it.
bool keyword_number(std::string_view line, size_t keyword_length, int *value)
{
    TextScanner in(line.substr(keyword_length));
    return in.integer(*value);
}

}  // namespace

std::string ObjectFilePath(const std::string &mapdir)
{
    return mapdir + "/zarn.obj";
}

std::string ObjectFileText(const ObjectList &list)
{
    std::string out = kObjectFileHeader;
    char buf[32];
    for (const MapObject *o = list.head; o; o = o->next) {
        if (o->flags & OBJ_IMPORTED) continue;
        if (o->kind == OBJ_STAMP) {
            std::snprintf(buf, sizeof buf, "pixmap % 2d\n", o->stamp_index);
            out += buf;
            append_coordinate_line(out, o->latitude, o->longitude);
        } else if (o->kind == OBJ_LINE) {
            std::snprintf(buf, sizeof buf, "complex %d\n", o->count());
            out += buf;
            // Last point first: the reader gets the reversed order, which draws the same line.
            for (auto p = o->points.rbegin(); p != o->points.rend(); ++p)
                append_coordinate_line(out, p->latitude, p->longitude);
        }
    }
    return out;
}

double DecodeCompactCoordinate(double v, char letter, char negative_letter)
{
    // DDMMhh / 10000 = DD.MMhh: whole degrees, then minutes and hundredths as a fraction.
    const double packed = v / 10000.0;
    const double degrees = std::trunc(packed);
    const double value = degrees + (packed - degrees) * 100.0 / 60.0;
    return letter == negative_letter ? -value : value;
}

namespace {

// The damaged places of one file, gathered into one message.
struct DamageReport {
    std::string_view text;
    int count = 0;
    std::string lines;   // the first few, as "line N: what"

    int line_of(size_t pos) const
    {
        int n = 1;
        for (size_t i = 0; i < pos && i < text.size(); ++i) n += text[i] == '\n';
        return n;
    }
    void add(size_t pos, const char *what)
    {
        if (++count > 5) return;
        char buf[160];
        std::snprintf(buf, sizeof buf, "line %d: %s\n", line_of(pos), what);
        lines += buf;
    }
};

bool blank(std::string_view line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// After a damaged record: what follows up to the next stamp or line belongs to it (the
// unreadable point and those after it), one fault rather than one per line.
void skip_rest_of_record(Reader &in)
{
    while (!in.at_end()) {
        const std::string_view rest = in.text.substr(in.pos);
        if (starts_with(rest, "complex") || starts_with(rest, "pixmap")) return;
        in.next_line();
    }
}

}  // namespace

ObjectParseResult ObjectParseStatus(const Result<ObjectFileNotes> &read)
{
    if (!read) return ObjectParseResult::bad_version;
    return read.value().empty() ? ObjectParseResult::ok : ObjectParseResult::damaged;
}

Result<ObjectFileNotes> ParseObjectFile(std::string_view bytes, uint16_t flags)
{
    Reader in{bytes};
    if (in.next_line() != kObjectFileHeader)
        return Fail("Can't read the object file.\nIncorrect version.\n");
    ObjectFileNotes notes;
    DamageReport damage;
    damage.text = bytes;
    while (!in.at_end()) {
        const size_t at = in.pos;
        const std::string_view line = in.next_line();
        if (starts_with(line, "complex")) {
            int count = 0;
            if (!keyword_number(line, 7, &count) || count < 0) {
                damage.add(at, "a line without a point count");
                skip_rest_of_record(in);
                continue;
            }
            if (count == 0) continue;   // a line ended before its first point, as written
            MapObject *o = object_append(OBJ_LINE, flags);
            o->capacity = count;
            // Points are added as they are read, so a count the file does not back up costs
            // no memory; a line cut short keeps the points it has.
            ObjectPoint p;
            for (int i = 0; i < count && in.coordinate(p); ++i) o->points.push_back(p);
            if (o->count() < count) {
                char what[96];
                std::snprintf(what, sizeof what, "a line of %d points has only %d readable", count,
                              o->count());
                damage.add(at, what);
                skip_rest_of_record(in);
            }
            if (o->points.empty()) object_delete(o);
        } else if (starts_with(line, "pixmap")) {
            int index = 0;
            if (!keyword_number(line, 6, &index)) {
                damage.add(at, "a stamp without a number");
                skip_rest_of_record(in);
                continue;
            }
            if (static_cast<unsigned>(index) > 15u) {
                char text[96];
                std::snprintf(text, sizeof text, "Invalid pixmap index %d!\nNothing will be drawn.\n",
                              index);
                notes.push_back(Fail(text));
                damage.add(at, "a stamp of an unknown kind");
                skip_rest_of_record(in);
                continue;
            }
            ObjectPoint p;
            if (!in.coordinate(p)) {
                damage.add(at, "a stamp without a readable position");
                skip_rest_of_record(in);
                continue;
            }
            MapObject *o = object_append(OBJ_STAMP, flags);
            o->stamp_index = index;
            o->latitude = p.latitude;
            o->longitude = p.longitude;
        } else if (!blank(line) && line[0] != '#') {
            damage.add(at, "not a stamp, a line or one of their points");
            // The rest of an over-long line is one more piece, not another fault.
            while (!in.at_end() && bytes[in.pos - 1] != '\n') in.next_line();
        }
    }
    if (damage.count == 0) return notes;
    std::string text = "The object file is damaged; what could not be read:\n" + damage.lines;
    if (damage.count > 5) text += "... and " + std::to_string(damage.count - 5) + " more\n";
    notes.push_back(Fail(std::move(text)));
    return notes;
}

bool ReadObjectFileBytes(const char *path, std::string &bytes)
{
    bytes.clear();
    // Not a regular file (a FIFO would block the start for ever): refused.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
