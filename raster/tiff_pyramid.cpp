// TIFF pages decoded by blocks through libtiff's RGBA reader: see tiff_pyramid.h.
#include "raster/tiff_pyramid.h"
#include "base/save_file.h"

#include <tiffio.h>
#include <xtiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

void silent(const char *, const char *, va_list) {}

// A block larger than this many pixels is not decoded whole: its buffers alone would take
// more memory than a view ever needs.
constexpr uint64_t kMaxBlockPixels = uint64_t(16) << 20;

std::string size_text(uint64_t w, uint64_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

TiffPyramid::~TiffPyramid() { close(); }

void TiffPyramid::close()
{
    if (tif_) XTIFFClose(tif_);
    tif_ = nullptr;
    dir_ = -1;
    pages.clear();
    warnings.clear();
    cache_.clear();
    lru_.clear();
    cache_bytes_ = 0;
    raster_ = {};
    damaged_ = false;
    georef.valid = false;
    no_georef_reason.clear();
    identity = FileIdentity{};
}

Result<void> TiffPyramid::open(const std::string &path)
{
    close();
    auto refuse = [&](const std::string &text) {
        close();
        return Fail(text);
    };
    TIFFSetWarningHandler(silent);
    TIFFSetErrorHandler(silent);
    // A FIFO would block the open for ever.
    if (!IsReadableRegularFile(path)) return refuse("Error opening input file.");
    // Read, not mapped: a file cut underneath gives read errors, not SIGBUS.
    tif_ = XTIFFOpen(path.c_str(), "rm");
    if (!tif_) return refuse("Error opening input file.");
    struct stat st {};
    const uint64_t file_size = ::fstat(TIFFFileno(tif_), &st) == 0 ? uint64_t(st.st_size) : 0;
    file_identity_of(TIFFFileno(tif_), path, identity);
    if (Result<void> keys = geotiff_read_georef(tif_, georef); !keys) {
        georef.valid = false;
        no_georef_reason = keys.failure().message;
    }

    bool past_end_told = false;
    const tdir_t dirs = TIFFNumberOfDirectories(tif_);
    for (tdir_t d = 0; d < dirs && d < 64; ++d) {
        if (!TIFFSetDirectory(tif_, d)) break;
        uint32_t subfile = 0;
        TIFFGetField(tif_, TIFFTAG_SUBFILETYPE, &subfile);
        // Pages after the first count only as its reduced-resolution versions, masks left out.
        if (d > 0 && (!(subfile & FILETYPE_REDUCEDIMAGE) || (subfile & FILETYPE_MASK))) continue;
        TiffPage p;
        p.dir = d;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &p.width);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &p.height);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &p.compression);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &p.bits);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &p.planar);
        TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &p.photometric);
        p.tiled = TIFFIsTiled(tif_);
        if (p.tiled) {
            TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &p.block_w);
            TIFFGetField(tif_, TIFFTAG_TILELENGTH, &p.block_h);
        } else {
            uint32_t rps = p.height;
            TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rps);
            p.block_w = p.width;
            p.block_h = std::clamp<uint32_t>(rps, 1, std::max<uint32_t>(p.height, 1));
        }
        const uint64_t pixels = uint64_t(p.width) * p.height;
        std::string problem;
        if (p.width == 0 || p.height == 0)
            problem = "The image has no pixels.";
        else if (pixels > kTiffMaxPixels)
            problem = "The image is too large: " + size_text(p.width, p.height) +
                      " pixels (at most 2^31 are shown).";
        else if (p.block_w == 0 || p.block_h == 0 || uint64_t(p.block_w) * p.block_h > kMaxBlockPixels)
            problem = "The image's " + std::string(p.tiled ? "tiles" : "strips") + " are too large: " +
                      size_text(p.block_w, p.block_h) + " pixels.";
        char emsg[1024] = "";
        if (problem.empty() && !TIFFRGBAImageOK(tif_, emsg)) problem = std::string("Cannot read this TIFF: ") + emsg;
        if (d > 0 && problem.empty() && !pages.empty() &&
            (p.width > pages[0].width || p.height > pages[0].height)) {
            warnings.push_back("An overview of " + size_text(p.width, p.height) + " pixels, larger than the image (" +
                               size_text(pages[0].width, pages[0].height) + "), is left out.");
            continue;
        }
        if (!problem.empty()) {
            if (d == 0) return refuse(problem);
            warnings.push_back("An overview is left out: " + problem);
            continue;
        }
        p.blocks_across = (p.width + p.block_w - 1) / p.block_w;
        p.blocks_down = (p.height + p.block_h - 1) / p.block_h;
        const uint32_t n = TIFFIsTiled(tif_) ? TIFFNumberOfTiles(tif_) : TIFFNumberOfStrips(tif_);
        for (uint32_t s = 0; s < n && !past_end_told; ++s) {
            const uint64_t off = TIFFGetStrileOffset(tif_, s), count = TIFFGetStrileByteCount(tif_, s);
            if (off > file_size || count > file_size - off) {
                past_end_told = true;
                warnings.push_back(std::string("The image's ") + (p.tiled ? "tiles" : "strips") +
                                   " run past the end of the file: what is missing is shown black.");
            }
        }
        pages.push_back(p);
    }
    if (pages.empty()) return refuse("Error opening input file.");
    std::sort(pages.begin() + 1, pages.end(), [](const TiffPage &a, const TiffPage &b) { return a.width > b.width; });
    dir_ = -1;
    return {};
}

size_t TiffPyramid::page_for_step(int64_t step) const
{
    size_t best = 0;
    for (size_t i = 1; i < pages.size(); ++i) {
        // The page's reduction must not exceed the step, or view pixels would repeat.
        const double fx = double(pages[0].width) / pages[i].width, fy = double(pages[0].height) / pages[i].height;
        if (fx <= double(step) * 1.01 && fy <= double(step) * 1.01) best = i;
    }
    return best;
}

bool TiffPyramid::decode(const TiffPage &p, uint32_t bx, uint32_t by, std::vector<uint8_t> &rgb)
{
    if (dir_ != p.dir) {
        if (!TIFFSetDirectory(tif_, p.dir)) return false;
        dir_ = p.dir;
    }
    const size_t bw = p.block_w, bh = p.block_h;
    try {
        raster_.resize(bw * bh);
        rgb.assign(bw * bh * 3, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // A block with no data at all (GDAL's sparse files) is empty, not damaged.
    const uint32_t strile = p.tiled ? TIFFComputeTile(tif_, bx * p.block_w, by * p.block_h, 0, 0)
                                    : TIFFComputeStrip(tif_, by * p.block_h, 0);
    if (TIFFGetStrileOffset(tif_, strile) == 0 && TIFFGetStrileByteCount(tif_, strile) == 0) return true;
    // The part of the block inside the image: edge tiles and the last strip are cut.
    const size_t x0 = size_t(bx) * p.block_w, y0 = size_t(by) * p.block_h;
    const size_t cols = std::min<size_t>(bw, p.width - x0), rows = std::min<size_t>(bh, p.height - y0);
    char emsg[1024] = "";
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif_, 0, emsg)) return false;
    // Pixels in the order the file stores them, whatever its Orientation tag says: GDAL
    // reads them so, and the geo keys place them so. libtiff would flip each block on its
    // own, which for a tiled file scrambles the image.
    img.orientation = ORIENTATION_TOPLEFT;
    img.req_orientation = ORIENTATION_TOPLEFT;
    img.col_offset = int(x0);
    img.row_offset = int(y0);
    const int ok = TIFFRGBAImageGet(&img, raster_.data(), uint32_t(cols), uint32_t(rows));
    TIFFRGBAImageEnd(&img);
    if (!ok) return false;
    for (size_t y = 0; y < rows; ++y) {
        const uint32_t *src = &raster_[y * cols];
        uint8_t *dst = &rgb[y * bw * 3];
        for (size_t x = 0; x < cols; ++x) {
            dst[3 * x] = uint8_t(TIFFGetR(src[x]));
            dst[3 * x + 1] = uint8_t(TIFFGetG(src[x]));
            dst[3 * x + 2] = uint8_t(TIFFGetB(src[x]));
        }
    }
    return true;
}

const uint8_t *TiffPyramid::block(size_t page, uint32_t bx, uint32_t by)
{
    const TiffPage &p = pages[page];
    const uint64_t key = (uint64_t(page) << 40) | (uint64_t(by) * p.blocks_across + bx);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.rgb.data();
    }
    Block b;
    if (!decode(p, bx, by, b.rgb)) {
        damaged_ = true;
        // Remembered as black, so that a damaged block is not read again at every drawing.
        try {
            b.rgb.assign(size_t(p.block_w) * p.block_h * 3, 0);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }
    lru_.push_front(key);
    b.lru = lru_.begin();
    cache_bytes_ += b.rgb.size();
    auto [at, inserted] = cache_.emplace(key, std::move(b));
    (void)inserted;
    while (cache_bytes_ > cache_limit && lru_.size() > 1) {
        auto old = cache_.find(lru_.back());
        cache_bytes_ -= old->second.rgb.size();
        cache_.erase(old);
        lru_.pop_back();
    }
    // A decoder buffer of a large block is not kept between drawings.
    if (raster_.capacity() > (size_t(1) << 20)) raster_ = {};
    return at->second.rgb.data();
}

bool TiffPyramid::read_band(int64_t first_row, int64_t first_col, int64_t step, int rows, int cols, uint8_t *rgb)
{
    if (!tif_ || rows <= 0 || cols <= 0) return false;
    if (step < 1) step = 1;
    const size_t pi = page_for_step(step);
    const TiffPage &p = pages[pi];
    const double sx = double(p.width) / pages[0].width, sy = double(p.height) / pages[0].height;
    col_x_.resize(size_t(cols));
    for (int c = 0; c < cols; ++c) {
        const double x = (double(first_col + int64_t(c) * step) + 0.5) * sx;
        col_x_[size_t(c)] = uint32_t(std::clamp<double>(x, 0, p.width - 1));
    }
    std::memset(rgb, 0, size_t(rows) * size_t(cols) * 3);
    for (int r = 0; r < rows; ++r) {
        const double yf = (double(first_row + int64_t(r) * step) + 0.5) * sy;
        if (yf >= p.height) break;
        const uint32_t py = uint32_t(std::clamp<double>(yf, 0, p.height - 1));
        const uint32_t by = py / p.block_h, yin = py % p.block_h;
        uint8_t *out = rgb + size_t(r) * size_t(cols) * 3;
        uint32_t cur = UINT32_MAX;
        const uint8_t *row = nullptr;
        for (int c = 0; c < cols; ++c) {
            const uint32_t px = col_x_[size_t(c)], bx = px / p.block_w;
            if (bx != cur) {
                cur = bx;
                const uint8_t *blk = block(pi, bx, by);
                row = blk ? blk + size_t(yin) * p.block_w * 3 : nullptr;
            }
            if (row) std::memcpy(out + 3 * size_t(c), row + 3 * size_t(px - bx * p.block_w), 3);
        }
    }
    return true;
}
