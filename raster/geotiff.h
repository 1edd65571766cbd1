// GeoTIFF map loader (core, no X): opens and checks a TIFF through libtiff and
// reads bands of rows, every step-th row, into a RasterImage. The position on the earth
// comes from the map description's calibration points; the GeoTIFF keys are not read.
//
// Two layers, as for the chart reader: a plain reader on an explicit `GeoTiff` record that
// zarn-tool, the tests and the fuzzer use; the viewer's GeoTIFF driver holds the map it shows.
#pragma once
#include "base/result.h"
#include "base/file_identity.h"
#include "raster/raster_image.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct tiff TIFF;

struct GeoTiff {
    TIFF *tif = nullptr;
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
    // The most bytes any strip's data in the file can decode to: strip buffers are sized
    // from this, never from the rows a header declares.
    uint64_t strip_cap = 0;
    // How many rows the bytes the file really holds can decode to, at most (for a whole
    // file, at least the length; less for a cut one).
    uint64_t decodable_rows = 0;
    // Set by geotiff_image: the first map row it could not read (the file is cut or damaged
    // there, and reading stopped), or -1 when every row it was asked for was read.
    int64_t unread_row = -1;
    FileIdentity identity;             // the file as it was opened

    GeoTiff() = default;
    GeoTiff(const GeoTiff &) = delete;
    GeoTiff &operator=(const GeoTiff &) = delete;
    ~GeoTiff();
};

// Opens and checks the TIFF at `path`. On failure the record is left closed and the failure
// holds the text for the error dialog. The file is read, not mapped, so a file cut while it
// is open gives read errors rather than a fault. A file whose data (by the byte counts it
// declares) could not fill half the image it declares is refused.
Result<void> geotiff_open(GeoTiff &g, const std::string &path);
void geotiff_close(GeoTiff &g);

// Map rows first .. end - 1 (end cut to the length), one output row per source row
// first + k x step: palette indices for grey and palette images, RGB bytes otherwise.
// Rows the file cannot give are left zero. Fails when the colour map is missing or memory
// runs out ("Unable to allocate memory for scanline.", the file, and ENOMEM). `reuse`, an
// image of an earlier band, lends its buffers, so that a reader of band after band allocates
// and clears them once.
Result<RasterImagePtr> geotiff_image(GeoTiff &g, int first, int end, int step, RasterImagePtr reuse = nullptr);

