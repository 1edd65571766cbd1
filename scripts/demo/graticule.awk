# Writes a GeoJSON graticule: meridians and parallels every `step` degrees over the box
# lon0..lon1, lat0..lat1.  Usage: awk -v lon0=.. -v lon1=.. -v lat0=.. -v lat1=.. -v step=.. -f graticule.awk
BEGIN {
    printf "{\"type\":\"FeatureCollection\",\"features\":["
    n = 0
    for (x = lon0; x <= lon1 + 1e-9; x += step) {
        printf "%s{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[%.6f,%.6f],[%.6f,%.6f]]}}", (n++ ? "," : ""), x, lat0, x, lat1
    }
    for (y = lat0; y <= lat1 + 1e-9; y += step) {
        printf "%s{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[%.6f,%.6f],[%.6f,%.6f]]}}", (n++ ? "," : ""), lon0, y, lon1, y
    }
    print "]}"
}
