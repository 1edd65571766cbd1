#include "raster/kap_light.h"

const char *kap_light_table(Light light)
{
    return light == Light::dusk ? "DSK" : light == Light::night ? "NGT" : "RGB";
}

int kap_light_palette(const ChartPanel &panel, Light light, KapRgb out[256])
{
    int n = 0;
    const char *table = kap_light_table(light);
    while (n < 256 && kap_panel_table_rgb(panel, table, n + 1, &out[n])) ++n;
    if (n > 0 || light == Light::day) return n;
    while (n < 256 && kap_panel_rgb(panel, n + 1, &out[n])) ++n;
    for (int i = 0; i < n; ++i) {
        uint8_t c[3] = {out[i].red, out[i].green, out[i].blue};
        DimRgb(light, c, 1);
        out[i] = KapRgb{c[0], c[1], c[2]};
    }
    return n;
}
