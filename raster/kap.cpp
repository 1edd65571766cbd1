// Chart panel files (".kap"): header checks, palette and row decoding on the mapping.
#include "raster/kap.h"

#include "base/folded_name.h"

#include <dirent.h>
#include <strings.h>
#include <memory>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Run byte layout by depth: the colour field sits just below the top (continuation) bit.
constexpr uint8_t kColourMask[8] = {0x00, 0x40, 0x60, 0x70, 0x78, 0x7C, 0x7E, 0x7F};
constexpr uint8_t kColourShift[8] = {7, 6, 5, 4, 3, 2, 1, 0};

uint32_t be32(const uint8_t *p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void set_message(std::string *message, const char *text)
{
    if (message)
        *message = text;
}

// Skips the row number at p (7 bits a byte, high bit set on all but the last byte) and
// returns it, capped at `cap`; p ends after it.
uint64_t skip_row_number(const uint8_t *&p, const uint8_t *end, uint64_t cap)
{
    uint64_t n = 0;
    while (p < end) {
        const uint8_t b = *p++;
        n = std::min<uint64_t>((n << 7) | (b & 0x7F), cap);
        if (!(b & 0x80))
            break;
    }
    return n;
}

// Walks the runs of one row from p to its terminating 0 (p ends after it, or at end) and
// returns how many pixels they cover, capped at `cap`.
int64_t walk_runs(const uint8_t *&p, const uint8_t *end, const ChartPanel &panel, int64_t cap)
{
    const uint8_t count_mask = static_cast<uint8_t>(~(kColourMask[panel.depth] | 0x80));
    int64_t x = 0;
    while (p < end) {
        const uint8_t b = *p++;
        if (b == 0)
            break;
        int64_t k = b & count_mask;
        if (b & 0x80) {
            uint8_t c = 0x80;
            while (p < end && (c & 0x80)) {
                c = *p++;
                k = std::min<int64_t>((k << 7) | (c & 0x7F), cap);
            }
        }
        x = std::min<int64_t>(x + k + 1, cap);
    }
    return x;
}

// The file's row index is not at its end: find each row by walking the row data. Rows are
// numbered from 1 (or from 0, as some writers do: the first row tells); the first row of a
// number wins, so whatever follows the last row (the index itself) cannot displace it.
bool rebuild_index(ChartPanel &panel)
{
    const uint8_t *end = panel.mapping + panel.size;
    const uint8_t *p = panel.data_start + 1;
    const uint64_t h = uint64_t(uint32_t(panel.height));
    // Each row takes at least two bytes: a height the data cannot hold is not indexed.
    if (h > panel.size / 2)
        return false;
    panel.rebuilt_index.assign(size_t(h) * 4, 0);
    uint64_t base = 2;   // not yet known
    size_t found = 0;
    while (p < end) {
        const size_t start = size_t(p - panel.mapping);
        const uint64_t n = skip_row_number(p, end, h + 1);
        walk_runs(p, end, panel, 1);
        if (base == 2)
            base = n == 0 ? 0 : 1;
        if (n < base || n - base >= h)
            continue;
        uint8_t *e = &panel.rebuilt_index[size_t(n - base) * 4];
        if (e[0] | e[1] | e[2] | e[3])
            continue;
        e[0] = uint8_t(start >> 24);
        e[1] = uint8_t(start >> 16);
        e[2] = uint8_t(start >> 8);
        e[3] = uint8_t(start);
        ++found;
    }
    if (found == 0) {
        panel.rebuilt_index.clear();
        return false;
    }
    panel.row_index = panel.rebuilt_index.data();
    panel.index_rebuilt = true;
    return true;
}

// Where row `row` starts, or null when its offset lies outside the row data.
const uint8_t *row_start(const ChartPanel &panel, int32_t row)
{
    const uint32_t start = be32(panel.row_index + 4 * size_t(row));
    if (start <= size_t(panel.data_start - panel.mapping) || start >= panel.size)
        return nullptr;
    return panel.mapping + start;
}

// An index elsewhere than just before the pointer is used only when every entry leads to
// the row of its number, so a cut file's last bytes are not taken for a pointer.
bool stored_index_holds(const ChartPanel &panel, uint64_t index)
{
    const uint8_t *end = panel.mapping + panel.size;
    const uint64_t data_offset = uint64_t(panel.data_start - panel.mapping);
    uint64_t base = 2;
    for (int32_t row = 0; row < panel.height; ++row) {
        const uint32_t start = be32(panel.mapping + index + 4 * size_t(row));
        if (start <= data_offset || start >= panel.size)
            return false;
        const uint8_t *p = panel.mapping + start;
        const uint64_t n = skip_row_number(p, end, uint64_t(uint32_t(panel.height)) + 1);
        if (base == 2)
            base = n == 0 ? 0 : 1;
        if (n != uint64_t(row) + base)
            return false;
    }
    return true;
}

// A header may declare any width; the rows must be able to fill it. The first, middle and
// last rows are walked (without decoding). A row cut short is damage and is shown as far as
// it goes; but a width more than twice what any of them covers is not the chart's, and no
// buffer or output is sized from it.
bool rows_reach_width(const ChartPanel &panel)
{
    const uint8_t *end = panel.mapping + panel.size;
    const int32_t samples[3] = {0, panel.height / 2, panel.height - 1};
    const int64_t half = (int64_t(panel.width) + 1) / 2;
    for (int32_t row : samples) {
        const uint8_t *p = row_start(panel, row);
        if (!p)
            continue;
        skip_row_number(p, end, 0);
        if (walk_runs(p, end, panel, half) >= half)
            return true;
    }
    return false;
}

KapOpenError check_panel(ChartPanel &panel, std::string *message)
{
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(panel.mapping, 0, panel.size));
    if (!nul) {
        set_message(message, "No end of the chart header found!\n");
        return KapOpenError::header;
    }
    panel.header_length = static_cast<size_t>(nul - panel.mapping);

    int32_t w = 0, h = 0, d = 0;
    if (!kap_panel_size(panel, &w, &h, &d, message))
        return KapOpenError::header;
    if (w <= 0 || h <= 0) {
        set_message(message, "Invalid RA= values!\n");
        return KapOpenError::header;
    }

    // After the NUL: the depth byte, at least one row's data and the 4-byte index pointer.
    const size_t data_offset = panel.header_length + 1;
    if (panel.size < data_offset + 1 + 4) {
        set_message(message, "No raster data found!\n");
        return KapOpenError::header;
    }
    panel.data_start = panel.mapping + data_offset;
    panel.depth = panel.data_start[0];

    char buf[80];
    if (panel.depth != d || !kap_panel_record(panel, "VER/", buf, sizeof buf)) {
        set_message(message, panel.depth != d ? "Depth byte differs from IFM/!\n" : "No VER/ found\n");
        return KapOpenError::silent;
    }
    if (d < 1 || d > 7) {
        set_message(message, "Invalid IFM value!\n");
        return KapOpenError::header;
    }

    panel.width = w;
    panel.height = h;
    panel.declared_depth = d;
    // The index sits just before the 4-byte pointer to it, at the very end of the file.
    const uint64_t index = be32(panel.mapping + panel.size - 4);
    const bool inside = index > data_offset && index + 4 * uint64_t(uint32_t(h)) <= panel.size - 4;
    if (inside && (index + 4 * uint64_t(uint32_t(h)) == panel.size - 4 || stored_index_holds(panel, index))) {
        panel.row_index = panel.mapping + index;
    } else if (!rebuild_index(panel)) {
        set_message(message, "Row index points outside the file!\n");
        return KapOpenError::header;
    }
    if (!rows_reach_width(panel)) {
        set_message(message, "RA= width is wider than the chart's rows!\n");
        return KapOpenError::header;
    }
    return KapOpenError::none;
}

void clear_panel_fields(ChartPanel &panel)
{
    panel.mapping = nullptr;
    panel.size = 0;
    panel.header_length = 0;
    panel.data_start = nullptr;
    panel.depth = 0;
    panel.width = panel.height = panel.declared_depth = 0;
    panel.row_index = nullptr;
    panel.index_rebuilt = false;
    panel.rebuilt_index.clear();
    panel.rebuilt_index.shrink_to_fit();
}

}  // namespace

KapOpenError kap_open_memory(ChartPanel &panel, const uint8_t *data, size_t size, std::string *message)
{
    kap_close(panel);
    if (message)
        message->clear();
    panel.mapping = data;
    panel.size = data ? size : 0;
    KapOpenError e = panel.mapping ? check_panel(panel, message) : KapOpenError::header;
    if (e != KapOpenError::none)
        kap_close(panel);
    return e;
}

KapOpenError kap_open_file(ChartPanel &panel, const std::string &path, std::string *message)
{
    kap_close(panel);
    if (message)
        message->clear();
    FileMapping file;
    if (!file.open(path)) {
        if (message)
            *message = std::string(std::strerror(errno)) + "\n";
        return KapOpenError::system;
    }
    panel.mapping = file.data();
    panel.size = file.size();
    KapOpenError e = check_panel(panel, message);
    if (e != KapOpenError::none) {
        clear_panel_fields(panel);
        return e;
    }
    panel.file = std::move(file);
    return KapOpenError::none;
}

void kap_close(ChartPanel &panel)
{
    panel.file.reset();
    clear_panel_fields(panel);
}

bool kap_panel_record(const ChartPanel &panel, const char *key, char *out, size_t cap)
{
    return kap_header_record(panel.mapping, panel.header_length, key, out, cap);
}

const char *kap_panel_field(const ChartPanel &panel, const char *key, const char *field, char *out,
                            size_t cap)
{
    return kap_header_field(panel.mapping, panel.header_length, key, field, out, cap);
}

bool kap_panel_size(const ChartPanel &panel, int32_t *width, int32_t *height, int32_t *depth,
                    std::string *message)
{
    char buf[100];
    if (!kap_panel_record(panel, "BSB/", buf, sizeof buf)) {
        set_message(message, "No BSB/ record found!\n");
        return false;
    }
    const char *ra = std::strstr(buf, "RA=");
    if (!ra) {
        set_message(message, "No RA= found!\n");
        return false;
    }
    int w = 0, h = 0;
    if (std::sscanf(ra + 3, "%d,%d", &w, &h) != 2) {
        set_message(message, "Invalid RA= values!\n");
        return false;
    }
    if (!kap_panel_record(panel, "IFM/", buf, sizeof buf)) {
        set_message(message, "No IFM/ found\n");
        return false;
    }
    int d = 0;
    if (std::sscanf(buf, "%d", &d) != 1) {
        set_message(message, "Invalid IFM value!\n");
        return false;
    }
    *width = w;
    *height = h;
    *depth = d;
    return true;
}

bool kap_panel_rgb(const ChartPanel &panel, int n, KapRgb *rgb)
{
    char key[24], buf[90];
    std::snprintf(key, sizeof key, "RGB/%d", n);
    if (!kap_panel_record(panel, key, buf, sizeof buf))
        return false;
    int r = 0, g = 0, b = 0;
    if (std::sscanf(buf, ",%d,%d,%d", &r, &g, &b) != 3)
        return false;
    rgb->red = static_cast<uint8_t>(r);
    rgb->green = static_cast<uint8_t>(g);
    rgb->blue = static_cast<uint8_t>(b);
    return true;
}

std::vector<KapRgb> kap_panel_palette(const ChartPanel &panel)
{
    std::vector<KapRgb> pal;
    KapRgb c;
    // Colour indices are 8-bit, so no palette is longer than 256 entries.
    while (pal.size() < 256 && kap_panel_rgb(panel, static_cast<int>(pal.size()) + 1, &c))
        pal.push_back(c);
    return pal;
}

std::string kap_panel_title(const ChartPanel &panel)
{
    char buf[256];
    const char *t = kap_panel_field(panel, "BSB/", "NA=", buf, sizeof buf);
    return t ? std::string(t) : std::string();
}

KapRow kap_panel_decode(const ChartPanel &panel, int32_t row, uint8_t *out, int32_t count,
                        int32_t first, int32_t step, int32_t colours)
{
    if (count <= 0)
        return KapRow::ok;
    if (!panel.row_index || row < 0 || row >= panel.height || first < 0 || step < 1) {
        std::memset(out, 0, size_t(count));
        return KapRow::outside;
    }
    const uint8_t *const end = panel.mapping + panel.size;
    // A row starts after the depth byte; its block must leave room for at least one byte.
    const uint8_t *p = row_start(panel, row);
    if (!p) {
        std::memset(out, 0, size_t(count));
        return KapRow::bad;
    }
    skip_row_number(p, end, 0);

    const uint8_t mask = kColourMask[panel.depth];
    const unsigned shift = kColourShift[panel.depth];
    const uint8_t count_mask = static_cast<uint8_t>(~(mask | 0x80));
    // Longer runs cannot matter: no requested pixel lies beyond this column.
    const int64_t last = int64_t(first) + int64_t(count - 1) * step;
    const int64_t cap = last + 1;

    int64_t x = 0;                 // source column where the next run starts
    int64_t next = first;          // source column of the next requested pixel
    int32_t i = 0;                 // next output index
    while (p < end && *p != 0) {
        const uint8_t b = *p++;
        uint8_t value = static_cast<uint8_t>(((b & mask) >> shift) - 1);
        if (value >= colours)
            value = 0;
        int64_t k = b & count_mask;
        if (b & 0x80) {
            uint8_t c;
            do {
                if (p >= end)
                    goto truncated;
                c = *p++;
                k = (k << 7) | (c & 0x7F);
                if (k > cap)          // keep the arithmetic bounded on absurd counts
                    k = cap;
            } while (c & 0x80);
        }
        x += k + 1;
        if (x > next) {
            int64_t n = step == 1 ? std::min(x, cap) - next : (std::min(x, cap) - next + step - 1) / step;
            n = std::min<int64_t>(n, count - i);
            std::memset(out + i, value, size_t(n));
            i += int32_t(n);
            next += n * step;
            if (i >= count)
                return KapRow::ok;
        }
    }
truncated:
    std::memset(out + i, 0, size_t(count - i));
    return KapRow::short_;
}

// ---------------------------------------------------------------------------------------


std::string kap_resolve_path(const std::string &mapdir, const std::string &name)
{
    return resolve_folded_name(mapdir, name);
}

Result<void> kap_open_chart(ChartPanel &panel, const std::string &mapdir, const std::string &name)
{
    const std::string path = kap_resolve_path(mapdir, name);
    std::string message;
    switch (kap_open_file(panel, path, &message)) {
    case KapOpenError::none:
        return {};
    case KapOpenError::system:
        return FailWithErrno("bsb_open_kap: " + path);
    case KapOpenError::header:
        return Fail(message);
    case KapOpenError::silent:
        break;
    }
    return Fail("");
}

Result<void> kap_reopen(ChartPanel &panel)
{
    const std::string path = panel.file.identity().path;
    kap_close(panel);
    if (path.empty()) return Fail("No chart is open.\n");
    std::string message;
    const KapOpenError e = kap_open_file(panel, path, &message);
    if (e == KapOpenError::none) return {};
    // The reader's text already holds the system's words for a file that cannot be opened.
    return Failure{message, e == KapOpenError::system ? errno : 0};
}
