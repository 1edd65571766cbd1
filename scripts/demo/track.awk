# Writes a track log of a boat trip through the given waypoints ("lat lon" lines on stdin),
# one fix a second at a steady speed, in the viewer's track log format.
# Usage: awk -v knots=12 -v start=SECONDS_AFTER_MIDNIGHT -f track.awk < waypoints
function fmt_time(t,   s, m, h, d) {
    # UTC date and time texts for seconds counted from midnight of 1 June 2026.
    s = t % 60; m = int(t / 60) % 60; h = int(t / 3600) % 24
    d = int(t / 86400) + 1
    return sprintf("06/%02d/2026 %02d:%02d:%02d", d, h, m, s)
}
BEGIN { n = 0 }
NF >= 2 { lat[n] = $1; lon[n] = $2; n++ }
END {
    pi = atan2(0, -1)
    printf "zarnlog 1.0 Mon Jun  1 %02d:%02d:%02d 2026\n", int(start / 3600) % 24, int(start / 60) % 60, start % 60
    t = start
    mps = knots * 1852 / 3600
    for (i = 0; i + 1 < n; i++) {
        dlat = (lat[i + 1] - lat[i]) * 111120
        dlon = (lon[i + 1] - lon[i]) * 111120 * cos(lat[i] * pi / 180)
        dist = sqrt(dlat * dlat + dlon * dlon)
        steps = int(dist / mps); if (steps < 1) steps = 1
        for (k = 0; k < steps; k++) {
            f = k / steps
            printf "2 %f %f %.1f %.0f %s\n", lat[i] + f * (lat[i + 1] - lat[i]),
                   lon[i] + f * (lon[i + 1] - lon[i]), knots, 3, fmt_time(t)
            t++
        }
    }
    printf "2 %f %f %.1f %.0f %s\n", lat[n - 1], lon[n - 1], 0, 3, fmt_time(t)
    printf "end Mon Jun  1 %02d:%02d:%02d 2026\n", int(t / 3600) % 24, int(t / 60) % 60, t % 60
}
