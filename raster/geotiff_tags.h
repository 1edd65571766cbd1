// The GeoTIFF tags for libtiff and a check of a file's key directory, with libtiff alone.
// The map loader reads no GeoTIFF keys, yet refuses a file whose key directory libgeotiff's
// key parser could not take; doing that check here keeps libgeotiff (and the PROJ stack it
// loads, some forty libraries) out of the programs that only decode images.
#pragma once

typedef struct tiff TIFF;

// TIFFOpen with the GeoTIFF tags declared, as libgeotiff's extended open declares them, so
// that their values are read with the same types and counts.
TIFF *geotiff_tags_open(const char *path, const char *mode);

// True when libgeotiff's key parser accepts the file's GeoKeyDirectory (a file without one
// included): a known directory version, no more keys than the parser holds, and every key's
// values inside the tag that holds them.
bool geokey_directory_parses(TIFF *tif);
