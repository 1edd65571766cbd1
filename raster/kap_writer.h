// Chart panel writer: turns palette-index pixels into a ".kap" panel (header with
// continuation lines, palette, run-length rows, row index). zarn-tool's encoder and the
// tests' fixtures both use it.
#pragma once
#include "raster/kap.h"

#include <cstdint>
#include <string>
#include <vector>

struct KapRef {
    int x = 0, y = 0;
    double lat = 0, lon = 0;
};

struct KapWriteOptions {
    std::string title = "Zarn chart";
    int depth = 0;               // bits per colour index, 1..7; 0 picks the least that fits
    std::vector<KapRef> refs;
    bool crlf = true;            // CR LF line ends (else LF alone)
    size_t wrap = 72;            // records longer than this go on continuation lines (0: never)
    bool write_ver = true;       // a VER/ record
    int depth_byte = -1;         // the depth byte after the header; -1: the same as IFM/
    std::vector<std::string> extra_records;   // further header lines, written before IFM/
};

// Encodes width x height palette indices (row by row, 0-based, each < palette.size()).
// Returns the file's bytes, or an empty string with `error` set when the input does not fit
// (no palette, too many colours for the depth, an index beyond the palette, wrong size).
std::string kap_write(int32_t width, int32_t height, const std::vector<uint8_t> &pixels,
                      const std::vector<KapRgb> &palette, const KapWriteOptions &options,
                      std::string *error = nullptr);

// The least depth whose colour field holds `colours` palette numbers (1-based, 0 unused).
int kap_depth_for(size_t colours);
