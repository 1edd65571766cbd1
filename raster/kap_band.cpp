#include "raster/kap_band.h"

#include <algorithm>
#include <cstdint>

RasterImage *kap_build_image(const ChartPanel &panel, int32_t first, int32_t end, int32_t step)
{
    if (!panel.mapping || step < 1 || first < 0)
        return nullptr;
    end = std::min(end, panel.height);
    const int32_t rows = std::max(end - first, 0);
    std::vector<KapRgb> pal = kap_panel_palette(panel);
    if (pal.empty())
        pal.push_back(KapRgb{});
    RasterImage *img = raster_image_new(panel.width, rows, int(pal.size()));
    if (!img)
        return nullptr;
    for (size_t i = 0; i < pal.size(); ++i) {
        img->palette[i * 3] = pal[i].red;
        img->palette[i * 3 + 1] = pal[i].green;
        img->palette[i * 3 + 2] = pal[i].blue;
    }
    img->first_row = first;
    img->end_row = end;
    // Rows decode straight into the image: no scanline buffer to copy through.
    for (int32_t k = 0; k < rows; ++k) {
        const int64_t row = int64_t(first) + int64_t(k) * step;   // past the chart: reads as 0
        kap_panel_decode(panel, row > INT32_MAX ? -1 : int32_t(row),
                         img->pixels.data() + size_t(k) * size_t(panel.width), panel.width);
    }
    return img;
}
