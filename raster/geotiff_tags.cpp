// GeoTIFF tags and key directory check: see geotiff_tags.h.
#include "raster/geotiff_tags.h"

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

constexpr ttag_t kKeyDirectory = 34735, kDoubleParams = 34736, kAsciiParams = 34737;
// The values of each kind the key parser keeps room for beyond what a file holds.
constexpr unsigned kMaxValues = 1000;

// The GeoTIFF tags as libgeotiff declares them: counts of any size passed with the values,
// the ASCII parameters as one string.
char kPixelScale[] = "GeoPixelScale", kIntergraph[] = "Intergraph TransformationMatrix",
     kTransMatrix[] = "GeoTransformationMatrix", kTiePoints[] = "GeoTiePoints",
     kKeyDirectoryName[] = "GeoKeyDirectory", kDoubleParamsName[] = "GeoDoubleParams",
     kAsciiParamsName[] = "GeoASCIIParams";
const TIFFFieldInfo kGeoFields[] = {
    {33550, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, kPixelScale},
    {33920, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, kIntergraph},
    {34264, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, kTransMatrix},
    {33922, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, kTiePoints},
    {kKeyDirectory, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, kKeyDirectoryName},
    {kDoubleParams, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, kDoubleParamsName},
    {kAsciiParams, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, kAsciiParamsName},
};

TIFFExtendProc parent_extender = nullptr;

// libtiff calls this for every directory it reads; an extender installed before (libgeotiff's
// in the viewer) runs after, and libtiff keeps the first declaration of a tag.
void declare_geo_tags(TIFF *tif)
{
    TIFFMergeFieldInfo(tif, kGeoFields, sizeof kGeoFields / sizeof kGeoFields[0]);
    if (parent_extender)
        parent_extender(tif);
}

}  // namespace

TIFF *geotiff_tags_open(const char *path, const char *mode)
{
    static std::once_flag installed;
    std::call_once(installed, [] { parent_extender = TIFFSetTagExtender(declare_geo_tags); });
    return TIFFOpen(path, mode);
}

bool geokey_directory_parses(TIFF *tif)
{
    uint16_t shorts = 0;
    const uint16_t *dir = nullptr;
    // No directory: the parser starts an empty one.
    if (!TIFFGetField(tif, kKeyDirectory, &shorts, &dir))
        return true;
    // The parser reads past a short directory as zeros.
    auto at = [&](unsigned i) -> unsigned { return dir && i < shorts ? dir[i] : 0u; };
    // Header: version, revision, minor revision, number of keys; then four shorts a key.
    if (at(0) > 1)
        return false;
    const unsigned keys = at(3);
    if (keys * 4 * sizeof(uint16_t) >= (4 + kMaxValues) * sizeof(uint16_t))
        return false;

    uint16_t doubles = 0;
    const double *double_values = nullptr;
    if (!TIFFGetField(tif, kDoubleParams, &doubles, &double_values))
        doubles = 0;
    else if (doubles > kMaxValues)
        return false;

    // The parser takes the string with its terminating NUL, counted in 16 bits, then drops
    // a NUL at the end.
    const char *ascii = nullptr;
    const bool have_ascii = TIFFGetField(tif, kAsciiParams, &ascii) != 0 && ascii;
    unsigned ascii_length = have_ascii ? static_cast<uint16_t>(std::strlen(ascii) + 1) : 0;
    if (ascii_length > 0 && ascii[ascii_length - 1] == '\0')
        --ascii_length;

    for (unsigned k = 1; k <= keys; ++k) {
        const unsigned location = at(4 * k + 1), count = at(4 * k + 2), offset = at(4 * k + 3);
        switch (location) {
        case 0:  // the value in the entry itself
            if (count != 1)
                return false;
            break;
        case kKeyDirectory:
            if (offset + count > shorts)
                return false;
            break;
        case kDoubleParams:
            if (offset + count > doubles)
                return false;
            break;
        case kAsciiParams:
            if (!have_ascii)
                return false;
            // A value running past the end is cut there (one past: it lacks only its '|');
            // one that starts past the end has nothing to stand for.
            if (count > 0 && offset + count == ascii_length + 1)
                break;
            if (offset + count > ascii_length && offset >= ascii_length)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}
