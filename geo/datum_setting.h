// The datum and ellipsoid of the grid read-outs as the profile holds them ([Maps] "datum"
// and "ellipsoid"; the preferences write both).
#pragma once

// [Maps] "datum", checked against the table (WGS 84 for a value outside it).
int DatumSetting(const char *profile_path);

// [Maps] "ellipsoid", checked against the table. A profile that names a datum but no
// ellipsoid (written by hand) gets that datum's own ellipsoid, the one its shift belongs to;
// for the default datum that is the key's default, WGS 84.
int EllipsoidSetting(int datum, const char *profile_path);
