#include "raster/kap_writer.h"

#include <cstdio>

namespace {

void put_be32(std::string &s, uint32_t v)
{
    s.push_back(char(v >> 24));
    s.push_back(char(v >> 16));
    s.push_back(char(v >> 8));
    s.push_back(char(v));
}

// Writes the record, breaking it at commas into continuation lines (the comma at a break is
// dropped: the reader puts it back when it joins the lines).
void put_record(std::string &out, const std::string &rec, const KapWriteOptions &o)
{
    const char *eol = o.crlf ? "\r\n" : "\n";
    size_t line_start = 0;   // position in rec where the current output line starts
    size_t line_len = 0;
    for (size_t i = 0; i < rec.size(); ++i) {
        if (rec[i] == ',' && o.wrap > 0 && line_start < i) {
            size_t next_comma = rec.find(',', i + 1);
            size_t piece = (next_comma == std::string::npos ? rec.size() : next_comma) - i;
            if (line_len + piece > o.wrap) {
                out += eol;
                out += "    ";
                line_start = i + 1;
                line_len = 4;
                continue;
            }
        }
        out.push_back(rec[i]);
        ++line_len;
    }
    out += eol;
}

// One run: palette number c (1-based) for n >= 1 pixels.
void put_run(std::string &out, unsigned c, uint64_t n, int depth)
{
    const unsigned count_bits = 7 - unsigned(depth);
    uint64_t k = n - 1;
    int groups = 0;   // continuation bytes after the first
    while ((k >> (count_bits + 7 * unsigned(groups))) != 0)
        ++groups;
    uint8_t first = uint8_t(c << count_bits) | uint8_t(k >> (7 * unsigned(groups)));
    if (groups > 0)
        first |= 0x80;
    out.push_back(char(first));
    for (int g = groups - 1; g >= 0; --g) {
        uint8_t b = uint8_t((k >> (7 * unsigned(g))) & 0x7F);
        if (g > 0)
            b |= 0x80;
        out.push_back(char(b));
    }
}

void put_varint(std::string &out, uint32_t v)
{
    int groups = 0;
    while ((v >> (7 * (groups + 1))) != 0 && groups < 4)
        ++groups;
    for (int g = groups; g >= 0; --g) {
        uint8_t b = uint8_t((v >> (7 * g)) & 0x7F);
        if (g > 0)
            b |= 0x80;
        out.push_back(char(b));
    }
}

std::string fail(std::string *error, const char *text)
{
    if (error)
        *error = text;
    return {};
}

}  // namespace

int kap_depth_for(size_t colours)
{
    int d = 1;
    while (d < 7 && (size_t(1) << d) - 1 < colours)
        ++d;
    return d;
}

std::string kap_write(int32_t width, int32_t height, const std::vector<uint8_t> &pixels,
                      const std::vector<KapRgb> &palette, const KapWriteOptions &o,
                      std::string *error)
{
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        return fail(error, "pixel count does not match the size");
    if (palette.empty())
        return fail(error, "no palette");
    const int depth = o.depth ? o.depth : kap_depth_for(palette.size());
    if (depth < 1 || depth > 7)
        return fail(error, "depth must be 1 to 7");
    if (palette.size() > (size_t(1) << depth) - 1)
        return fail(error, "too many colours for the depth");
    for (uint8_t v : pixels)
        if (v >= palette.size())
            return fail(error, "pixel index beyond the palette");

    std::string out;
    char buf[160];
    const char *eol = o.crlf ? "\r\n" : "\n";
    out += "! Written by zarn-tool";
    out += eol;
    if (o.write_ver)
        put_record(out, "VER/3.0", o);
    std::snprintf(buf, sizeof buf, ",NU=1,RA=%d,%d,DU=254", width, height);
    put_record(out, "BSB/NA=" + o.title + buf, o);
    put_record(out, "KNP/SC=10000,GD=WGS84,PR=MERCATOR,PP=0.0,PI=1.0,SP=,SK=0.0,TA=90.0,UN=METERS,"
                    "SD=MEAN LOWER LOW WATER,DX=1.0,DY=1.0", o);
    for (size_t i = 0; i < o.refs.size(); ++i) {
        const KapRef &r = o.refs[i];
        std::snprintf(buf, sizeof buf, "REF/%zu,%d,%d,%.10f,%.10f", i + 1, r.x, r.y, r.lat, r.lon);
        put_record(out, buf, o);
    }
    for (const auto &rec : o.extra_records)
        put_record(out, rec, o);
    std::snprintf(buf, sizeof buf, "IFM/%d", depth);
    put_record(out, buf, o);
    for (size_t i = 0; i < palette.size(); ++i) {
        std::snprintf(buf, sizeof buf, "RGB/%zu,%d,%d,%d", i + 1, palette[i].red, palette[i].green,
                      palette[i].blue);
        put_record(out, buf, o);
    }
    out.push_back(char(0x1A));
    out.push_back('\0');
    out.push_back(char(o.depth_byte >= 0 ? o.depth_byte : depth));

    std::vector<uint32_t> index(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        index[size_t(y)] = uint32_t(out.size());
        put_varint(out, uint32_t(y + 1));   // rows are numbered from 1 in real charts
        const uint8_t *row = pixels.data() + size_t(y) * size_t(width);
        int32_t x = 0;
        while (x < width) {
            int32_t e = x + 1;
            while (e < width && row[e] == row[x])
                ++e;
            put_run(out, unsigned(row[x]) + 1, uint64_t(e - x), depth);
            x = e;
        }
        out.push_back('\0');
    }
    const uint32_t index_offset = uint32_t(out.size());
    for (uint32_t off : index)
        put_be32(out, off);
    put_be32(out, index_offset);
    return out;
}
