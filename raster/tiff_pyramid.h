// Any TIFF libtiff reads, as a pyramid of its full image and its reduced-resolution pages
// (overviews), decoded a block (tile or strip) at a time into RGB and kept in a cache of
// bounded size: a drawing decodes only the blocks its view shows, from the page nearest its
// zoom. Core, no X.
#pragma once
#include "base/result.h"
#include "base/file_identity.h"
#include "raster/geotiff_georef.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TiffPage {
    uint16_t dir = 0;                 // TIFF directory number
    uint32_t width = 0, height = 0;
    uint32_t block_w = 0, block_h = 0;   // tile size, or width x rows per strip
    bool tiled = false;
    uint32_t blocks_across = 0, blocks_down = 0;
    uint16_t compression = 1, bits = 8, samples = 1, photometric = 1, planar = 1;
};

class TiffPyramid {
public:
    TiffPyramid() = default;
    TiffPyramid(const TiffPyramid &) = delete;
    TiffPyramid &operator=(const TiffPyramid &) = delete;
    ~TiffPyramid();

    // Opens and checks the file; fails, saying why, when it cannot be shown. Things that
    // leave it showable (a page skipped, blocks missing from the file) are in warnings.
    Result<void> open(const std::string &path);
    void close();
    bool is_open() const { return tif_ != nullptr; }

    // RGB bytes of full-image pixels (first_col + c step, first_row + r step) for r < rows,
    // c < cols, from the smallest page that still has a pixel for every step. Pixels of
    // blocks that cannot be read are black, and damaged() says so afterwards.
    bool read_band(int64_t first_row, int64_t first_col, int64_t step, int rows, int cols,
                   uint8_t *rgb);
    // The page read_band uses at `step`.
    size_t page_for_step(int64_t step) const;

    std::vector<TiffPage> pages;      // [0] the full image, then overviews, largest first
    std::vector<std::string> warnings;
    GeoTiffGeoref georef;             // valid when the file has usable geo keys
    std::string no_georef_reason;
    FileIdentity identity;
    bool damaged() const { return damaged_; }
    size_t cache_bytes() const { return cache_bytes_; }
    // The cache's bound; blocks beyond it are dropped, least recently used first.
    size_t cache_limit = size_t(32) << 20;

private:
    struct Block {
        std::vector<uint8_t> rgb;   // block_w x block_h x 3, top row first
        std::list<uint64_t>::iterator lru;
    };
    const uint8_t *block(size_t page, uint32_t bx, uint32_t by);
    bool decode(const TiffPage &p, uint32_t bx, uint32_t by, std::vector<uint8_t> &rgb);

    struct tiff *tif_ = nullptr;
    int dir_ = -1;
    std::unordered_map<uint64_t, Block> cache_;
    std::list<uint64_t> lru_;
    size_t cache_bytes_ = 0;
    std::vector<uint32_t> raster_;   // one block's RGBA from libtiff
    std::vector<uint32_t> col_x_;    // per output column: page column
    bool damaged_ = false;
};

// The largest image the viewer takes: width x height below 2^31 pixels.
constexpr uint64_t kTiffMaxPixels = (uint64_t(1) << 31) - 1;
