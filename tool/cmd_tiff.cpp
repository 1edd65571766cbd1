// zarn-tool tiff: the GeoTIFF loader from the command line.
#include "raster/geotiff.h"
#include "profile/replace_file.h"
#include "tool/row_ranges.h"
#include "tool/tool_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Appends the rows of a band as binary PPM pixels: palette indices looked up, RGB bytes as
// they are.
void append_ppm_rows(const RasterImage &img, std::string &out)
{
    const size_t row_bytes = static_cast<size_t>(img.width) * 3;
    for (int y = 0; y < img.height; ++y) {
        if (img.colours == 0) {
            out.append(reinterpret_cast<const char *>(&img.pixels[static_cast<size_t>(y) * row_bytes]), row_bytes);
        } else {
            for (int x = 0; x < img.width; ++x)
                out.append(reinterpret_cast<const char *>(&img.palette[3 * static_cast<size_t>(raster_index(img, x, y))]), 3);
        }
    }
}

int tiff_command(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[0], "decode") != 0) {
        std::fprintf(stderr, "usage: zarn-tool tiff decode FILE OUT.ppm\n");
        return 2;
    }
    GeoTiff tiff;
    std::string message;
    if (!geotiff_open(tiff, argv[1], &message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    // A file cut to less than half its image is not decoded into an image of its declared
    // size: that would take the declared size in memory and on disk for little data.
    if (tiff.decodable_rows * 2 < tiff.length) {
        std::fprintf(stderr, "zarn-tool tiff decode: %s: damaged image: its data holds at most %llu of %u rows\n",
                     argv[1], static_cast<unsigned long long>(tiff.decodable_rows), tiff.length);
        return 1;
    }
    const int width = static_cast<int>(std::min<uint32_t>(tiff.width, INT32_MAX));
    const int length = static_cast<int>(std::min<uint32_t>(tiff.length, INT32_MAX));
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(length) + "\n255\n";
    ppm.reserve(ppm.size() + static_cast<size_t>(width) * 3 * static_cast<size_t>(length));
    // Bands of rows, so that only one band is held beside the output.
    constexpr int kBand = 256;
    RowRanges missing;
    for (int first = 0; first < length; first += kBand) {
        const int end = std::min(length, first + kBand);
        RasterImage *img = geotiff_image(tiff, first, end, 1, &message);
        if (!img) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
        append_ppm_rows(*img, ppm);
        raster_image_release(img);
        // A failed read ends the band's reading: its rows from there on are missing.
        for (int64_t r = tiff.unread_row; r >= 0 && r < end; ++r)
            missing.add(r);
    }
    if (!ReplaceFile(argv[2], ppm)) {
        std::fprintf(stderr, "zarn-tool tiff decode: cannot write %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    // What the file holds is written; the rows it lacks are named and the run fails.
    if (!missing.empty()) {
        std::fprintf(stderr, "zarn-tool tiff decode: %s: damaged image: rows %s missing\n", argv[1],
                     missing.text().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

ZARN_TOOL_COMMAND("tiff", "tiff decode FILE OUT.ppm   the image as the GeoTIFF loader reads it, as binary PPM",
                  tiff_command);
