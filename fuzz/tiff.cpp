// Fuzzes the GeoTIFF loader: checks and band decoding, through a file as the viewer reads it.
#include "raster/geotiff.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string temp_path()
{
    char templ[] = "/tmp/zarn-fuzz-tiff-XXXXXX";
    int fd = ::mkstemp(templ);
    if (fd < 0)
        std::abort();
    ::close(fd);
    return templ;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = temp_path();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    GeoTiff g;
    if (!geotiff_open(g, path))
        return 0;
    // Bands the size of a view; images too big for memory are not what this looks for.
    const uint64_t row_bytes = static_cast<uint64_t>(g.width) * 3 * 2;
    if (row_bytes == 0 || row_bytes * 64 > (64u << 20))
        return 0;
    for (int step : {1, 3}) {
        geotiff_image(g, static_cast<int>(g.length / 3), static_cast<int>(g.length / 3) + 64, step);
    }
    return 0;
}
