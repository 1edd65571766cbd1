// BSB/KAP chart reader (core, no X).
//
// Two kinds of file: a chart-set file (".bsb", a short text file listing the panels of a
// chart) and a chart panel file (".kap": text header, NUL, depth byte, run-length coded rows,
// row index). Both are read through read-only memory mappings and never copied.
//
// Two layers:
//  * A plain reader on explicit records (`ChartSet`, `ChartPanel`): open from a file or from
//    memory, look up records and fields, read the size and palette, decode one row. It knows
//    nothing of the program around it; zarn-tool, the tests and the fuzzer use it directly.
//  * The map directory's calls: `kap_open_chart` into the caller's panel, and
//    `chart_set_open` of a set listed in the map database, into a value of its own.
//
// Every offset taken from a file is checked against the mapping. A panel whose row index is
// not where it belongs, at the end of the file before the 4-byte index pointer (a file cut
// short or damaged at its tail), has its rows found by walking the row data; it is refused
// with a message only when no row is found. A row whose start lies outside the row data, or
// whose runs stop short or run off the end of the file, reads as zero where it has no data.
// A panel whose rows cannot reach the width its header declares is refused, so that no
// buffer is sized from a header the data cannot fill.
#pragma once
#include "base/file_mapping.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------
// Header records, shared by both file kinds.
//
// A record is a line that begins with its key (for example "BSB/"); lines end in LF or CR LF;
// a line that begins with four spaces continues the previous record and is joined to it with
// one comma. A SUB byte (0x1A) also ends a record's text.

// Finds the first line of text[0 .. len) that begins with `key` and copies its value (the
// bytes after the key, continuation lines joined) into out, cut to cap - 1 bytes and
// terminated. Returns false (out = "") when no line begins with the key.
bool kap_header_record(const uint8_t *text, size_t len, const char *key, char *out, size_t cap);

// The text of field `field` (for example "NA=") in record `key`: from just after the first
// occurrence of the field name in the value to the next comma or the end. With field null the
// whole value. Returns out, or null when the record or the field is missing.
const char *kap_header_field(const uint8_t *text, size_t len, const char *key, const char *field,
                             char *out, size_t cap);

// ---------------------------------------------------------------------------------------
// Chart-set file: the whole file is the searchable header.

struct ChartSet {
    FileMapping file;               // empty when opened from memory
    const uint8_t *text = nullptr;
    size_t size = 0;
};

// Opens the chart-set file at `path`. On failure returns false; errno tells why.
bool chart_set_open_file(ChartSet &set, const std::string &path);
// Uses `size` bytes at `data` (kept by the caller while the set is used).
void chart_set_open_memory(ChartSet &set, const uint8_t *data, size_t size);
void chart_set_close(ChartSet &set);
bool chart_set_record(const ChartSet &set, const char *key, char *out, size_t cap);
const char *chart_set_field(const ChartSet &set, const char *key, const char *field, char *out,
                            size_t cap);

// Opens "%s/%s" (map directory, name), as the map database names a set. The failure is the
// text the error dialog shows, "bsb_open_bsb: DIR/NAME", with the open's errno.
Result<ChartSet> chart_set_open(const std::string &mapdir, const std::string &name);

// ---------------------------------------------------------------------------------------
// Chart panel file.

struct KapRgb {
    uint8_t red = 0, green = 0, blue = 0;
};

struct ChartPanel {
    FileMapping file;                   // empty when opened from memory
    const uint8_t *mapping = nullptr;  // the whole file
    size_t size = 0;
    size_t header_length = 0;          // offset of the first NUL: records are searched before it
    const uint8_t *data_start = nullptr;  // the byte after that NUL (the depth byte)
    int depth = 0;                     // bits of colour index per run byte, 1..7
    int32_t width = 0, height = 0;     // from BSB/ RA=
    int32_t declared_depth = 0;        // from IFM/
    const uint8_t *row_index = nullptr;   // `height` big-endian 32-bit row offsets
    // Set when the file's own row index was not at its end (the file was cut or its tail
    // damaged): the rows were found by walking the row data, and row_index points here.
    // Rows the walk did not find read as KapRow::bad.
    bool index_rebuilt = false;
    std::vector<uint8_t> rebuilt_index;
};

// Why a panel did not open.
enum class KapOpenError {
    none,
    system,   // open/fstat/mmap failed; errno tells why
    header,   // a header check failed; the message says which
    silent,   // depth byte differs from IFM/, or no VER/ record (no message of its own)
};

// Opens and checks the panel file at `path`. On failure the panel is left closed, the
// result says why and `message` (when given) holds the text (ending in a line end).
KapOpenError kap_open_file(ChartPanel &panel, const std::string &path, std::string *message = nullptr);
// The same checks on `size` bytes at `data`, which the caller keeps while the panel is used.
KapOpenError kap_open_memory(ChartPanel &panel, const uint8_t *data, size_t size,
                             std::string *message = nullptr);
void kap_close(ChartPanel &panel);

bool kap_panel_record(const ChartPanel &panel, const char *key, char *out, size_t cap);
const char *kap_panel_field(const ChartPanel &panel, const char *key, const char *field, char *out,
                            size_t cap);
// The header check: width and height from BSB/ RA=, declared depth from IFM/. On failure
// `message` receives the check's text.
bool kap_panel_size(const ChartPanel &panel, int32_t *width, int32_t *height, int32_t *depth,
                    std::string *message = nullptr);
// Palette entry n (1-based, record "RGB/n").
bool kap_panel_rgb(const ChartPanel &panel, int n, KapRgb *rgb);
// Entry n of colour table `table` ("RGB", "DAY", "DSK", "NGT", "NGR", "GRY", "PRC", "PRG"):
// record "TABLE/n". Allocates nothing.
bool kap_panel_table_rgb(const ChartPanel &panel, const char *table, int n, KapRgb *rgb);
// The run of entries of `table` as kap_panel_palette gives RGB/'s; empty when it has none.
std::vector<KapRgb> kap_panel_table(const ChartPanel &panel, const char *table);
// The run of entries RGB/1, RGB/2, ... up to the first missing one; element i is RGB/(i+1),
// the colour of palette index i.
std::vector<KapRgb> kap_panel_palette(const ChartPanel &panel);
// The chart title: field NA= of BSB/ (capacity 256), or empty when missing.
std::string kap_panel_title(const ChartPanel &panel);

// What one decoded row held.
enum class KapRow {
    ok,        // every requested pixel came from the row's runs
    outside,   // row number < 0 or >= height: all zero
    bad,       // row start outside the row data: all zero
    short_,    // the runs (or the file) ended before the last requested pixel: the rest is zero
};

// Decodes row `row` into out[0 .. count): out[i] is the palette index (0-based) of pixel
// first + i x step. Decoding stops as soon as the last requested pixel is known, so a view
// of the left part of a wide chart costs only that part. step >= 1, first >= 0.
// Indices of `colours` and beyond (a damaged row, or an index the palette lacks) come out
// as 0, the first colour, so the caller needs no pass of its own over the pixels.
KapRow kap_panel_decode(const ChartPanel &panel, int32_t row, uint8_t *out, int32_t count,
                        int32_t first = 0, int32_t step = 1, int32_t colours = 256);

// ---------------------------------------------------------------------------------------
// A panel of the map directory. The panel is the caller's: the chart driver holds the one
// the view shows, a tool or a test its own.

// Opens the panel "%s/%s" (map directory, name) into `panel`, under its name folded to lower
// case, or, when no such file exists, under the name as written (chart sets list upper-case
// names and are often unpacked with them), else under any case (see kap_resolve_path). On
// failure the panel is left closed and the failure says why: "bsb_open_kap: DIR/NAME" with
// the system error when the file cannot be opened, else the header check's text (ending in
// a line end); empty when the reader has nothing to say (the depth byte differs from IFM/,
// or there is no VER/ record). A success replaces (and releases) what the panel held.
Result<void> kap_open_chart(ChartPanel &panel, const std::string &mapdir, const std::string &name);
// Opens the panel's file again from the path it was opened from (the file changed while it
// was shown). On failure the panel is closed and the failure's message is the reader's text
// (for a file that cannot be opened, the system's words; system_error is then set too).
Result<void> kap_reopen(ChartPanel &panel);

// The path a panel name resolves to in `mapdir`: the lower-case fold when that file exists,
// else the name as written, else the file of the name's directory whose name matches
// ignoring case. Returns the folded path when none exists.
std::string kap_resolve_path(const std::string &mapdir, const std::string &name);
