// Fuzzes the GeoTIFF loader: checks and band decoding, through a file as the viewer reads it.
// The file is an anonymous memory file (nothing is left behind), libtiff's messages are
// silenced, and bands are as wide as the image: an allocation the memory limit catches is
// one the loader sized from a header its data cannot fill.
#include "raster/geotiff.h"

#include <sys/mman.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void quiet(const char *, const char *, va_list) {}

int memory_file()
{
    int fd = ::memfd_create("zarn-fuzz-tiff", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    TIFFSetErrorHandler(quiet);
    TIFFSetWarningHandler(quiet);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int fd = memory_file();
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;

    GeoTiff g;
    if (!geotiff_open(g, path))
        return 0;
    TIFFSetWarningHandler(quiet);   // the loader installs its own on every open
    for (int step : {1, 3}) {
        (void)geotiff_image(g, static_cast<int>(g.length / 3), static_cast<int>(g.length / 3) + 64, step);
    }
    return 0;
}
