// zarn-tool tiff: the GeoTIFF loader from the command line.
#include "base/replace_file.h"
#include "raster/geotiff.h"
#include "tool/row_ranges.h"
#include "tool/tool_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the rows of a band as binary PPM pixels: palette indices looked up, RGB bytes as
// they are.
void write_ppm_rows(const RasterImage &img, FileReplacement &out)
{
    // RGB rows are PPM rows already: the band goes out in one write.
    if (img.colours == 0) {
        out.Write(img.pixels.data(), static_cast<size_t>(img.width) * 3 * static_cast<size_t>(img.height));
        return;
    }
    std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
    for (int y = 0; y < img.height && out.Ok(); ++y) {
        if (img.colours == 0) {
            std::memcpy(row.data(), &img.pixels[static_cast<size_t>(y) * img.width * 3], row.size());
        } else {
            for (int x = 0; x < img.width; ++x)
                std::memcpy(&row[3 * static_cast<size_t>(x)], &img.palette[3 * static_cast<size_t>(raster_index(img, x, y))], 3);
        }
        out.Write(row.data(), row.size());
    }
}

int tiff_command(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[0], "decode") != 0) {
        std::fprintf(stderr, "usage: zarn-tool tiff decode FILE OUT.ppm\n");
        return 2;
    }
    GeoTiff tiff;
    if (Result<void> opened = geotiff_open(tiff, argv[1]); !opened) {
        std::fprintf(stderr, "%s\n", opened.failure().Text().c_str());
        return 1;
    }
    // A file cut to less than half its image is not decoded into an image of its declared
    // size: that would take the declared size on disk for little data.
    if (tiff.decodable_rows * 2 < tiff.length) {
        std::fprintf(stderr, "zarn-tool tiff decode: %s: damaged image: its data holds at most %llu of %u rows\n",
                     argv[1], static_cast<unsigned long long>(tiff.decodable_rows), tiff.length);
        return 1;
    }
    const int width = static_cast<int>(std::min<uint32_t>(tiff.width, INT32_MAX));
    const int length = static_cast<int>(std::min<uint32_t>(tiff.length, INT32_MAX));
    FileReplacement out(argv[2]);
    char header[64];
    const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, length);
    out.Write(header, static_cast<size_t>(n));
    // Bands of rows, written as they are read: memory holds one band.
    constexpr int kBand = 256;
    RowRanges missing;
    RasterImagePtr img;
    for (int first = 0; first < length && out.Ok(); first += kBand) {
        const int end = std::min(length, first + kBand);
        Result<RasterImagePtr> band = geotiff_image(tiff, first, end, 1, std::move(img));
        if (!band) {
            std::fprintf(stderr, "%s\n", band.failure().Text().c_str());
            return 1;
        }
        img = std::move(band).value();
        write_ppm_rows(*img, out);
        // A failed read ends the band's reading: its rows from there on are missing.
        for (int64_t r = tiff.unread_row; r >= 0 && r < end; ++r)
            missing.add(r);
    }
    if (!out.Commit()) {
        std::fprintf(stderr, "zarn-tool tiff decode: cannot write %s: %s\n", argv[2], std::strerror(out.Error()));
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
