// zarn-tool tiff: the GeoTIFF loader from the command line.
#include "base/replace_file.h"
#include "raster/geotiff.h"
#include "tool/tool_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The image as binary PPM: palette indices looked up, RGB bytes as they are.
bool write_ppm(const RasterImage &img, const char *path)
{
    FileReplacement out(path);
    char header[64];
    const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", img.width, img.height);
    out.Write(header, static_cast<size_t>(n));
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
    if (!out.Commit()) {
        std::fprintf(stderr, "zarn-tool tiff decode: cannot write %s: %s\n", path, std::strerror(out.Error()));
        return false;
    }
    return true;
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
    RasterImagePtr img = geotiff_image(tiff, 0, static_cast<int>(tiff.length), 1, &message);
    if (!img) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    return write_ppm(*img, argv[2]) ? 0 : 1;
}

}  // namespace

ZARN_TOOL_COMMAND("tiff", "tiff decode FILE OUT.ppm   the image as the GeoTIFF loader reads it, as binary PPM",
                  tiff_command);
