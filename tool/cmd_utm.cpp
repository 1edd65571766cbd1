// zarn-tool utm: UTM/UPS conversion of positions read from standard input, one per line.
// Latitudes and longitudes are WGS 84, as the viewer's are; with --datum the grid is that
// datum's: its shift is applied before projecting and taken off after the inverse.
#include "geo/datum.h"
#include "geo/datum_shift.h"
#include "base/text_scanner.h"
#include "geo/utm.h"
#include "tool/tool_command.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Standard output gathered into large writes: one write per line would cost more than the
// conversion itself on a batch of a million points.
class OutputBuffer {
public:
    ~OutputBuffer() { flush(); }
    void append(std::string_view text)
    {
        if (used_ + text.size() > sizeof buf_) flush();
        if (text.size() > sizeof buf_) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            return;
        }
        std::memcpy(buf_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void flush()
    {
        if (used_) std::fwrite(buf_, 1, used_, stdout);
        used_ = 0;
        std::fflush(stdout);
    }

private:
    char buf_[1 << 16];
    std::size_t used_ = 0;
};
OutputBuffer out;

// Standard input line by line, read in large blocks.
class LineReader {
public:
    bool next(std::string &line)
    {
        for (;;) {
            if (const void *nl = std::memchr(buf_.data() + start_, '\n', end_ - start_)) {
                const std::size_t at = static_cast<const char *>(nl) - buf_.data();
                line.assign(buf_.data() + start_, at - start_);
                start_ = at + 1;
                return true;
            }
            if (eof_) {
                if (start_ == end_) return false;
                line.assign(buf_.data() + start_, end_ - start_);   // a last line without newline
                start_ = end_;
                return true;
            }
            // Keep the unfinished line at the front and read more behind it.
            std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
            if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
            const std::size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - end_, stdin);
            if (n == 0) eof_ = true;
            end_ += n;
        }
    }

private:
    std::vector<char> buf_ = std::vector<char>(1 << 16);
    std::size_t start_ = 0, end_ = 0;
    bool eof_ = false;
};

// The words of a line (separated by white space, as std::istream reads them).
void split_words(const std::string &line, std::vector<std::string_view> &words)
{
    words.clear();
    const char *p = line.data(), *end = p + line.size();
    for (;;) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) return;
        const char *start = p;
        while (p < end && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        words.emplace_back(start, static_cast<std::size_t>(p - start));
    }
}

// A word as a whole number in any form the text scanner reads; NUL-terminated on the stack.
bool word_to_double(std::string_view word, double *value)
{
    char text[64];
    if (word.size() >= sizeof text) return false;
    std::memcpy(text, word.data(), word.size());
    text[word.size()] = '\0';
    return ParseWholeDouble(text, value);
}

// Appends " " and `v` with `decimals` decimals, exactly as printf's "%.Nf" writes it.
void append_fixed(std::string &to, double v, int decimals)
{
    char text[400];   // the longest double in fixed form, with its decimals
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    to += ' ';
    to.append(text, r.ptr);
}

bool bad_line(const char *sub, long number, const std::string &line, const char *expected)
{
    out.flush();   // the lines before it stay in order before the message
    std::fprintf(stderr, "zarn-tool utm %s: line %ld: expected %s, got '%s'\n", sub, number,
                 expected, line.c_str());
    return false;
}

bool forward_line(const DatumGrid &grid, const std::vector<std::string_view> &w, long number,
                  const std::string &line)
{
    double lat, lon;
    if (w.size() != 2 || !word_to_double(w[0], &lat) || !word_to_double(w[1], &lon))
        return bad_line("fwd", number, line, "LAT LON in decimal degrees");
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180)
        return bad_line("fwd", number, line, "-90 <= LAT <= 90 and -180 <= LON <= 180");
    char zone[kUtmZoneTextSize];
    double easting, northing;
    Wgs84ToUtm(grid, lat, lon, zone, sizeof zone, &easting, &northing);
    static std::string text;
    text.assign(zone);
    append_fixed(text, easting, 3);
    append_fixed(text, northing, 3);
    text += '\n';
    out.append(text);
    return true;
}

// A band letter that may follow the zone number: C..X without I and O on zones 1..60,
// A, B, Y or Z on the polar grid (zone 0).
bool valid_band(int zone, char letter)
{
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (zone == 0)
        return c == 'A' || c == 'B' || c == 'Y' || c == 'Z';
    return c >= 'C' && c <= 'X' && c != 'I' && c != 'O';
}

bool inverse_line(const DatumGrid &grid, const std::vector<std::string_view> &views, long number,
                  const std::string &line)
{
    const std::vector<std::string> w(views.begin(), views.end());
    static const char expected[] = "ZONE [BAND] EASTING NORTHING (zone 0..60)";
    // The zone as "18", "18T" or "18 T".
    std::string zone_text;
    std::size_t next = 1;
    if (w.size() == 4) {
        zone_text = w[0] + " " + w[1];
        next = 2;
    } else if (w.size() == 3) {
        zone_text = w[0];
    } else {
        return bad_line("inv", number, line, expected);
    }
    std::size_t digits = 0;
    while (digits < w[0].size() && std::isdigit(static_cast<unsigned char>(w[0][digits])))
        ++digits;
    int zone = -1;
    if (digits == 0 || digits > 2 || !ParseWholeInt(w[0].substr(0, digits).c_str(), &zone) ||
        zone > 60)
        return bad_line("inv", number, line, expected);
    const std::string band = w.size() == 4 ? w[1] : w[0].substr(digits);
    if (band.size() > 1 || (band.size() == 1 && !valid_band(zone, band[0])) ||
        (w.size() == 4 && digits != w[0].size()))
        return bad_line("inv", number, line, expected);
    double easting, northing;
    if (!ParseWholeDouble(w[next].c_str(), &easting) ||
        !ParseWholeDouble(w[next + 1].c_str(), &northing))
        return bad_line("inv", number, line, expected);
    double lat, lon;
    UtmTextToWgs84(grid, zone_text.c_str(), w[next].c_str(), w[next + 1].c_str(), &lat, &lon);
    std::string text;
    append_fixed(text, lat, 9);
    append_fixed(text, lon, 9);
    text += '\n';
    out.append(std::string_view(text).substr(1));
    return true;
}

int usage_error(const char *what)
{
    std::fprintf(stderr, "zarn-tool utm: %s\nusage: zarn-tool utm fwd|inv [--datum N]\n", what);
    return 1;
}

int cmd_utm(int argc, char **argv)
{
    const char *sub = nullptr;
    int datum = kDatumWgs84;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--datum")) {
            datum = -1;
            if (i + 1 >= argc || !ParseWholeInt(argv[i + 1], &datum) || datum < 0 ||
                datum >= kDatumCount)
                return usage_error("--datum needs a datum index 0..101");
            ++i;
        } else if (!sub && (!std::strcmp(argv[i], "fwd") || !std::strcmp(argv[i], "inv"))) {
            sub = argv[i];
        } else {
            std::string what = std::string("unexpected argument '") + argv[i] + "'";
            return usage_error(what.c_str());
        }
    }
    if (!sub)
        return usage_error("fwd or inv expected");
    const bool forward = !std::strcmp(sub, "fwd");
    const DatumGrid grid = DatumGridOfDatum(datum);
    LineReader in;
    std::string line;
    std::vector<std::string_view> words;
    for (long number = 1; in.next(line); ++number) {
        split_words(line, words);
        if (words.empty())
            continue;
        if (!(forward ? forward_line(grid, words, number, line) : inverse_line(grid, words, number, line)))
            return 1;
    }
    out.flush();
    return 0;
}

}  // namespace

ZARN_TOOL_COMMAND("utm",
                  "utm fwd [--datum N]   lines \"LAT LON\" (WGS 84) on stdin -> \"ZONE EASTING NORTHING\" on datum N\n"
                  "utm inv [--datum N]   lines \"ZONE [BAND] EASTING NORTHING\" on datum N on stdin -> \"LAT LON\" (WGS 84)",
                  cmd_utm);
