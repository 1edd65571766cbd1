// GeoTIFF map loader: see geotiff.h.
#include "raster/geotiff.h"
#include "base/save_file.h"
#include "raster/geotiff_tags.h"

#include <cerrno>
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

void silent_warning(const char *, const char *, va_list) {}

void reset(GeoTiff &g)
{
    g.width = g.length = 0;
    g.rows_per_strip = 1;
    g.bits = 1;
    g.samples = 1;
    g.photometric = 0;
    g.planar = PLANARCONFIG_CONTIG;
    g.orientation = ORIENTATION_TOPLEFT;
    g.levels = 2;
    g.max_value = 1;
    g.expand = false;
    g.strip.clear();
    g.strip_no.clear();
    g.strip_bytes.clear();
    g.strip_cap = 0;
    g.decodable_rows = 0;
    g.unread_row = -1;
    g.identity = FileIdentity{};
}

Failure refuse(GeoTiff &g, const char *text)
{
    geotiff_close(g);
    return Fail(text);
}

// Samples of `bits` bits, most significant first (16-bit samples come from libtiff in the
// machine's order), widened to 16 bits.
void unpack_row(const uint8_t *src, unsigned bits, size_t count, uint16_t *out)
{
    switch (bits) {
    case 8:
        for (size_t i = 0; i < count; ++i)
            out[i] = src[i];
        break;
    case 16:
        std::memcpy(out, src, count * 2);
        break;
    default: {
        const unsigned mask = (1u << bits) - 1;
        const unsigned per_byte = 8 / bits;
        for (size_t i = 0; i < count; ++i) {
            unsigned shift = 8 - bits * (static_cast<unsigned>(i % per_byte) + 1);
            out[i] = static_cast<uint16_t>((src[i / per_byte] >> shift) & mask);
        }
        break;
    }
    }
}

// Source row `row` of plane `plane` (0 for contiguous data), or null when it cannot be read.
// Strips of several rows stay decoded so that the rows of one strip are read once.
const uint8_t *source_row(GeoTiff &g, uint32_t row, unsigned plane, std::vector<uint8_t> &line,
                          tmsize_t line_bytes)
{
    if (g.planar != PLANARCONFIG_SEPARATE && g.rows_per_strip <= 1) {
        if (TIFFReadScanline(g.tif, line.data(), row, 0) < 0)
            return nullptr;
        return line.data();
    }
    uint32_t strip = TIFFComputeStrip(g.tif, row, static_cast<uint16_t>(plane));
    if (g.strip_no[plane] != static_cast<int64_t>(strip)) {
        g.strip_no[plane] = -1;
        tmsize_t got = TIFFReadEncodedStrip(g.tif, strip, g.strip[plane].data(),
                                            static_cast<tmsize_t>(g.strip[plane].size()));
        if (got < 0)
            return nullptr;
        g.strip_no[plane] = strip;
        g.strip_bytes[plane] = got;
    }
    // The row's place in its strip must lie inside what the strip decoded to.
    uint64_t offset = static_cast<uint64_t>(line_bytes) * (row % g.rows_per_strip);
    if (offset + static_cast<uint64_t>(line_bytes) > static_cast<uint64_t>(g.strip_bytes[plane]))
        return nullptr;
    return g.strip[plane].data() + offset;
}

constexpr uint64_t kUnbounded = UINT64_MAX;

uint64_t mul_sat(uint64_t a, uint64_t b)
{
    return b != 0 && a > kUnbounded / b ? kUnbounded : a * b;
}

// The most bytes one byte of data can decode to under a compression scheme: PackBits
// repeats a byte at most 128 times, an LZW code stands for at most 4096 bytes, deflate
// expands at most 1032 times, and a fax code of one bit can stand for a whole row.
// Schemes without a known bound are not bounded here.
uint64_t expansion(uint16_t compression, uint64_t row_bytes)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 128;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return 1032;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return mul_sat(8, row_bytes);
    default: return kUnbounded;
    }
}

// Checks the strips' declared data against the image they declare and finds what the
// largest strip can decode to from the bytes the file really holds.
bool measure_strips(GeoTiff &g, std::string *message)
{
    struct stat st {};
    const uint64_t file_size = ::fstat(TIFFFileno(g.tif), &st) == 0 ? uint64_t(st.st_size) : 0;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(g.tif, TIFFTAG_COMPRESSION, &compression);
    const uint64_t row_bytes = uint64_t(std::max<tmsize_t>(TIFFScanlineSize(g.tif), 0));
    const uint64_t ratio = expansion(compression, row_bytes);
    const uint64_t strip_size = uint64_t(std::max<tmsize_t>(TIFFStripSize(g.tif), 0));
    const uint32_t strips = TIFFNumberOfStrips(g.tif);
    const uint64_t rows_per_strip = std::max<uint64_t>(1, std::min<uint64_t>(g.rows_per_strip, g.length));
    uint64_t declared = 0, cap = 0, rows = 0;
    for (uint32_t s = 0; s < strips; ++s) {
        const uint64_t count = TIFFGetStrileByteCount(g.tif, s);
        const uint64_t offset = TIFFGetStrileOffset(g.tif, s);
        const uint64_t held = offset >= file_size ? 0 : std::min(count, file_size - offset);
        declared = std::min(kUnbounded - 1, declared + std::min(count, kUnbounded / 2));
        const uint64_t can = std::min(strip_size, mul_sat(held, ratio));
        cap = std::max(cap, can);
        rows += std::min(rows_per_strip, row_bytes ? can / row_bytes : 0);
    }
    const uint64_t planes_of_strips = g.planar == PLANARCONFIG_SEPARATE ? g.samples : 1;
    g.decodable_rows = rows / planes_of_strips;
    const uint64_t planes = g.planar == PLANARCONFIG_SEPARATE ? g.samples : 1;
    const uint64_t image = mul_sat(mul_sat(row_bytes, g.length), planes);
    // A strip cut short is damage and is shown as far as it goes; data that could not
    // fill half the image even as declared is not this image's.
    if (ratio != kUnbounded && mul_sat(declared, ratio) < image / 2) {
        if (message)
            *message = "The image is larger than its data.";
        return false;
    }
    g.strip_cap = ratio == kUnbounded ? strip_size : cap;
    // Not one row in the file: nothing to show, and no row buffer is sized from the header.
    if (g.decodable_rows == 0 && ratio != kUnbounded) {
        if (message)
            *message = "The image is larger than its data.";
        return false;
    }
    return true;
}

bool alloc_buffers(GeoTiff &g, tmsize_t line_bytes, std::vector<uint8_t> &line,
                   std::vector<uint16_t> &samples, size_t sample_count)
{
    try {
        line.assign(static_cast<size_t>(line_bytes), 0);
        samples.assign(sample_count, 0);
        unsigned planes = g.planar == PLANARCONFIG_SEPARATE ? 3 : 1;
        if (g.strip.empty() && (g.planar == PLANARCONFIG_SEPARATE || g.rows_per_strip > 1)) {
            // Never larger than the data can decode to; at least one row, so that a strip
            // with nothing behind it fails its read rather than the allocation.
            const uint64_t size = std::max<uint64_t>(g.strip_cap, static_cast<uint64_t>(line_bytes));
            if (size > static_cast<uint64_t>(PTRDIFF_MAX))
                return false;
            g.strip.assign(planes, std::vector<uint8_t>(static_cast<size_t>(size)));
            g.strip_no.assign(planes, -1);
            g.strip_bytes.assign(planes, 0);
        }
    } catch (const std::bad_alloc &) {
        g.strip.clear();
        return false;
    }
    return true;
}

}  // namespace

GeoTiff::~GeoTiff()
{
    geotiff_close(*this);
}

void geotiff_close(GeoTiff &g)
{
    if (g.tif)
        TIFFClose(g.tif);
    g.tif = nullptr;
    reset(g);
}

Result<void> geotiff_open(GeoTiff &g, const std::string &path)
{
    geotiff_close(g);
    TIFFSetWarningHandler(silent_warning);
    // A FIFO would block the open for ever.
    if (!IsReadableRegularFile(path))
        return refuse(g, "Error opening input file.");
    // "m": read, do not map, so a file cut underneath gives read errors, not SIGBUS.
    g.tif = geotiff_tags_open(path.c_str(), "rm");
    if (!g.tif)
        return refuse(g, "Error opening input file.");
    // The keys are not read, but a file whose key directory libgeotiff could not parse is
    // not taken as a GeoTIFF.
    if (!geokey_directory_parses(g.tif))
        return refuse(g, "Error opening GTIF Key parser.");
    if (TIFFIsTiled(g.tif))
        return refuse(g, "Unable to handle TIFF tiled images.");

    TIFFGetField(g.tif, TIFFTAG_IMAGEWIDTH, &g.width);
    TIFFGetField(g.tif, TIFFTAG_IMAGELENGTH, &g.length);
    uint32_t rps = 1;
    if (TIFFGetField(g.tif, TIFFTAG_ROWSPERSTRIP, &rps) && rps > 1)
        g.rows_per_strip = rps;
    if (!TIFFGetField(g.tif, TIFFTAG_BITSPERSAMPLE, &g.bits))
        g.bits = 1;
    if (!TIFFGetField(g.tif, TIFFTAG_SAMPLESPERPIXEL, &g.samples))
        g.samples = 1;
    if (!TIFFGetField(g.tif, TIFFTAG_PHOTOMETRIC, &g.photometric))
        return refuse(g, "error getting photometric.");

    const char *channels = "Can only handle 1-channel gray scale\nor 1- or 3-channel color.";
    if (g.samples != 1 && g.samples != 3 && g.samples != 4)
        return refuse(g, channels);
    // Only grey, RGB and palette images have an image kind; the others are refused here.
    if (g.photometric > PHOTOMETRIC_PALETTE)
        return refuse(g, "Can only handle RGB, grey, or colormaped images.");
    // RGB pixels are read as three samples; fewer would run past the row.
    if (g.photometric == PHOTOMETRIC_RGB && g.samples < 3)
        return refuse(g, channels);
    TIFFGetFieldDefaulted(g.tif, TIFFTAG_PLANARCONFIG, &g.planar);
    if (g.planar == PLANARCONFIG_SEPARATE && g.photometric != PHOTOMETRIC_RGB)
        return refuse(g, "Can only handle planarconfig=SEPARATE on photometric=RGB images.");
    // Samples are unpacked whole within a byte, or as 16-bit words.
    if (g.bits != 1 && g.bits != 2 && g.bits != 4 && g.bits != 8 && g.bits != 16)
        return refuse(g, "Can only handle 1, 2, 4, 8 or 16 bits per sample.");
    TIFFGetFieldDefaulted(g.tif, TIFFTAG_ORIENTATION, &g.orientation);
    std::string size_message;
    if (!measure_strips(g, &size_message))
        return refuse(g, size_message.c_str());
    file_identity_of(TIFFFileno(g.tif), path, g.identity);

    g.levels = 1u << g.bits;
    g.max_value = g.levels - 1;
    g.expand = g.photometric == PHOTOMETRIC_PALETTE && g.levels >= 65536;
    return {};
}

namespace {

// Pixels of four 8-bit samples to three, the fourth dropped: four pixels at a time as two
// 8-byte words in and twelve bytes out, the rest one by one.
void drop_fourth_sample(const uint8_t *in, size_t cols, uint8_t *out)
{
    size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= cols; x += 4) {
            uint64_t a, b;   // pixels x, x+1 and x+2, x+3, first sample lowest
            std::memcpy(&a, in + 4 * x, 8);
            std::memcpy(&b, in + 4 * x + 8, 8);
            const uint64_t first = (a & 0xffffffu) | ((a >> 8) & 0xffffff000000u) | (b << 48);
            const uint32_t rest = static_cast<uint32_t>(((b >> 16) & 0xffu) | ((b >> 24) & 0xffffff00u));
            std::memcpy(out + 3 * x, &first, 8);
            std::memcpy(out + 3 * x + 8, &rest, 4);
        }
    }
    for (; x < cols; ++x)
        std::memcpy(out + 3 * x, in + 4 * x, 3);
}

// `reuse` (when given) with the shape of a new image; its pixels are left as they were.
RasterImagePtr shaped_image(RasterImagePtr reuse, int width, int rows, int colours)
{
    if (!reuse)
        return raster_image_new(width, rows, colours);
    RasterImage &img = *reuse;
    img.bytes_per_pixel = colours == 0 ? 3 : colours <= 256 ? 1 : 2;
    img.compacted = 0;
    img.colours = colours;
    img.width = width;
    img.height = rows;
    try {
        img.palette.assign(static_cast<size_t>(colours) * 3, 0);
        img.pixels.resize(static_cast<size_t>(width) * rows * img.bytes_per_pixel);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return reuse;
}

}  // namespace

Result<RasterImagePtr> geotiff_image(GeoTiff &g, int first, int end, int step, RasterImagePtr reuse)
{
    const auto fail = [](const char *text) { return Fail(text); };
    const auto no_memory = [&g](int err) {
        return Failure{"Unable to allocate memory for scanline.\n" + g.identity.path, err};
    };
    if (!g.tif)
        return fail("Error opening input file.");
    if (step < 1)
        step = 1;
    g.unread_row = -1;
    end = static_cast<int>(std::min<int64_t>(end, g.length));
    const int rows = std::max(0, end - first);
    const int width = static_cast<int>(std::min<uint32_t>(g.width, INT32_MAX));

    // Colour map of a palette image: the high bytes of its 16-bit entries.
    uint16_t *cmap[3] = {nullptr, nullptr, nullptr};
    if (g.photometric == PHOTOMETRIC_PALETTE &&
        !TIFFGetField(g.tif, TIFFTAG_COLORMAP, &cmap[0], &cmap[1], &cmap[2]))
        return fail("error getting colormaps.");

    const bool rgb_out = g.photometric == PHOTOMETRIC_RGB || g.expand;
    const int colours = rgb_out ? 0 : static_cast<int>(g.levels);
    RasterImagePtr img = shaped_image(std::move(reuse), width, rows, colours);
    if (!img)
        return no_memory(ENOMEM);
    img->first_row = first;
    img->end_row = end;
    for (int i = 0; i < colours; ++i) {
        uint8_t *p = &img->palette[static_cast<size_t>(i) * 3];
        if (g.photometric == PHOTOMETRIC_PALETTE) {
            p[0] = static_cast<uint8_t>(cmap[0][i] >> 8);
            p[1] = static_cast<uint8_t>(cmap[1][i] >> 8);
            p[2] = static_cast<uint8_t>(cmap[2][i] >> 8);
        } else {
            unsigned v = g.photometric == PHOTOMETRIC_MINISBLACK ? i : g.max_value - i;
            std::memset(p, static_cast<int>(255u * v / g.max_value), 3);
        }
    }

    const bool separate = g.planar == PLANARCONFIG_SEPARATE;
    const tmsize_t line_bytes = TIFFScanlineSize(g.tif);
    const size_t per_row = separate ? static_cast<size_t>(width) : static_cast<size_t>(width) * g.samples;
    std::vector<uint8_t> line;
    std::vector<uint16_t> samples;
    // Unpacking reads per_row samples of `bits` bits from each row of line_bytes bytes.
    if (line_bytes <= 0 || static_cast<uint64_t>(line_bytes) * 8 < static_cast<uint64_t>(per_row) * g.bits ||
        !alloc_buffers(g, line_bytes, line, samples, per_row * (separate ? 3 : 1))) {
        // A row size that cannot hold the row is no shortage of memory: no reason then.
        return no_memory(line_bytes > 0 ? ENOMEM : 0);
    }

    // Bottom-up files show their last row at the top; right-to-left ones are mirrored.
    const bool bottom_up = g.orientation == ORIENTATION_BOTRIGHT || g.orientation == ORIENTATION_BOTLEFT ||
                           g.orientation == ORIENTATION_LEFTBOT || g.orientation == ORIENTATION_RIGHTBOT;
    const bool mirrored = g.orientation == ORIENTATION_TOPRIGHT || g.orientation == ORIENTATION_BOTRIGHT;
    const size_t bpp = static_cast<size_t>(img->bytes_per_pixel);
    const size_t cols = static_cast<size_t>(width);
    const unsigned rgb_max = g.max_value;

    // 8-bit samples of one plane go from the decoded strip to the image without the general
    // unpacking into 16-bit samples: a whole row at once where the layouts match.
    const bool bytes_direct = g.bits == 8 && !separate && !g.expand && (rgb_out || bpp == 1);
    const size_t src_stride = g.samples;

    int k = 0;
    for (; k < rows; ++k) {
        int64_t row = static_cast<int64_t>(first) + static_cast<int64_t>(k) * step;
        if (bottom_up)
            row = static_cast<int64_t>(g.length) - 1 - row;
        if (row < 0 || row >= static_cast<int64_t>(g.length))
            break;
        bool ok = true;
        const uint8_t *direct = nullptr;
        for (unsigned plane = 0; plane < (separate ? 3u : 1u) && ok; ++plane) {
            const uint8_t *src = source_row(g, static_cast<uint32_t>(row), plane, line, line_bytes);
            if (src && bytes_direct)
                direct = src;
            else if (src)
                unpack_row(src, g.bits, per_row, samples.data() + plane * per_row);
            ok = src != nullptr;
        }
        if (!ok) {
            g.unread_row = static_cast<int64_t>(first) + static_cast<int64_t>(k) * step;
            break;  // a failed read ends the reading; the rest stays unfilled
        }

        uint8_t *out = &img->pixels[static_cast<size_t>(k) * cols * bpp];
        const uint16_t *s = samples.data();
        const size_t stride = separate ? 1 : g.samples;
        if (direct) {
            const size_t out_samples = rgb_out ? 3 : 1;
            if (src_stride == out_samples) {
                std::memcpy(out, direct, cols * out_samples);
            } else if (out_samples == 3 && src_stride == 4) {
                drop_fourth_sample(direct, cols, out);
            } else if (out_samples == 3) {
                for (size_t x = 0; x < cols; ++x)
                    std::memcpy(out + 3 * x, direct + x * src_stride, 3);
            } else {
                for (size_t x = 0; x < cols; ++x)
                    out[x] = direct[x * src_stride];
            }
        } else if (g.expand) {
            for (size_t x = 0; x < cols; ++x) {
                unsigned idx = s[x * stride];
                out[3 * x] = static_cast<uint8_t>(cmap[0][idx] >> 8);
                out[3 * x + 1] = static_cast<uint8_t>(cmap[1][idx] >> 8);
                out[3 * x + 2] = static_cast<uint8_t>(cmap[2][idx] >> 8);
            }
        } else if (rgb_out) {
            const uint16_t *r = s, *gr = s + (separate ? per_row : 1), *b = s + (separate ? 2 * per_row : 2);
            if (g.bits == 8) {
                for (size_t x = 0; x < cols; ++x) {
                    out[3 * x] = static_cast<uint8_t>(r[x * stride]);
                    out[3 * x + 1] = static_cast<uint8_t>(gr[x * stride]);
                    out[3 * x + 2] = static_cast<uint8_t>(b[x * stride]);
                }
            } else {
                // Samples of other depths are scaled to the 8-bit range.
                for (size_t x = 0; x < cols; ++x) {
                    out[3 * x] = static_cast<uint8_t>(255u * r[x * stride] / rgb_max);
                    out[3 * x + 1] = static_cast<uint8_t>(255u * gr[x * stride] / rgb_max);
                    out[3 * x + 2] = static_cast<uint8_t>(255u * b[x * stride] / rgb_max);
                }
            }
        } else if (bpp == 1) {
            for (size_t x = 0; x < cols; ++x)
                out[x] = static_cast<uint8_t>(s[x * stride]);
        } else {
            for (size_t x = 0; x < cols; ++x) {
                uint16_t v = s[x * stride];
                std::memcpy(out + 2 * x, &v, 2);
            }
        }
        if (mirrored && cols > 1) {
            for (size_t a = 0, z = cols - 1; a < z; ++a, --z)
                std::swap_ranges(out + a * bpp, out + (a + 1) * bpp, out + z * bpp);
        }
    }
    // Rows not read are zero, in a reused image too.
    const size_t filled = static_cast<size_t>(k) * cols * bpp;
    if (filled < img->pixels.size())
        std::memset(img->pixels.data() + filled, 0, img->pixels.size() - filled);
    return img;
}
