// GeoTIFF map loader (core, no X): opens and checks a TIFF through libtiff/libgeotiff and
// reads bands of rows, every step-th row, into a RasterImage. The position on the earth
// comes from the map description's calibration points; the GeoTIFF keys are not read.
//
// Two layers, as for the chart reader: a plain reader on an explicit `GeoTiff` record that
// zarn-tool, the tests and the fuzzer use, and the viewer's calls on one module-level map.
#pragma once
#include "raster/raster_image.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct tiff TIFF;
typedef struct gtiff GTIF;

struct GeoTiff {
    TIFF *tif = nullptr;
    GTIF *gtif = nullptr;              // key parser
    uint32_t width = 0, length = 0;
    uint32_t rows_per_strip = 1;
    uint16_t bits = 1;                 // bits per sample: 1, 2, 4, 8 or 16
    uint16_t samples = 1;              // samples per pixel: 1, 3 or 4
    uint16_t photometric = 0;          // 0 white is zero, 1 black is zero, 2 RGB, 3 palette
    uint16_t planar = 1;               // 1 contiguous, 2 separate planes (RGB only)
    uint16_t orientation = 1;
    uint32_t levels = 2, max_value = 1;
    bool expand = false;               // palette of 65536 or more colours, read as RGB
    // Decoded strips: one per plane for separate planes, else one; -1 when none is held.
    std::vector<std::vector<uint8_t>> strip;
    std::vector<int64_t> strip_no;
    std::vector<int64_t> strip_bytes;   // bytes the held strip decoded to

    GeoTiff() = default;
    GeoTiff(const GeoTiff &) = delete;
    GeoTiff &operator=(const GeoTiff &) = delete;
    ~GeoTiff();
};

// Opens and checks the TIFF at `path`. On failure the record is left closed and `message`
// (when given) holds the text for the error dialog.
bool geotiff_open(GeoTiff &g, const std::string &path, std::string *message = nullptr);
void geotiff_close(GeoTiff &g);

// Map rows first .. end - 1 (end cut to the length), one output row per source row
// first + k x step: palette indices for grey and palette images, RGB bytes otherwise.
// Rows the file cannot give are left zero. Null (with `message`) when the colour map is
// missing or memory runs out.
RasterImagePtr geotiff_image(GeoTiff &g, int first, int end, int step, std::string *message = nullptr);

// The module-level map: opens "%s/%s" (map directory, file), replacing the previous one.
// Its size is geotiff_current().width and .length.
bool geotiff_load(const std::string &mapdir, const std::string &file, std::string *message = nullptr);
const GeoTiff &geotiff_current();
// Frees the held map (the viewer calls it before the next map is opened).
void geotiff_release();
RasterImagePtr geotiff_build_image(int first, int end, int step, std::string *message = nullptr);
