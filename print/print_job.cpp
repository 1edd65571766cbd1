#include "print/print_job.h"

#include "print/ps_canvas.h"

#include <algorithm>
#include <vector>

void print_raster_body(PrintJob &job, const uint8_t *rgb)
{
    const PageFit fit = fit_page(job.width, job.height, job.paper, job.landscape);
    ps_write_image_part(job.out, job.width, job.height, fit, rgb);
    job.raster_body = true;
    job.fit = fit;
}

namespace {
struct PrintOverlay {
    int order;
    void (*draw)(PrintJob &, VectorCanvas &);
};
std::vector<PrintOverlay> &print_overlay_list()
{
    static std::vector<PrintOverlay> list;
    return list;
}
}  // namespace

void AddPrintOverlay(int order, void (*draw)(PrintJob &, VectorCanvas &))
{
    auto &list = print_overlay_list();
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const PrintOverlay &e) { return o < e.order; });
    list.insert(at, PrintOverlay{order, draw});
}

void print_overlays(PrintJob &job)
{
    if (print_overlay_list().empty() || job.width <= 0 || job.height <= 0) return;
    std::fprintf(job.out, "gsave\n");
    if (job.raster_body) {
        // The image part leaves its translation in force (its matrix is saved after it):
        // the image's unit square, clipped, then view pixels from its top-left corner.
        std::fprintf(job.out, "%s\n", scale_text(job.fit).c_str());
        std::fprintf(job.out, "newpath 0 0 moveto 1 0 lineto 1 1 lineto 0 1 lineto closepath clip\n");
        std::fprintf(job.out, "0 1 translate %.9f %.9f scale\n", 1.0 / job.width, -1.0 / job.height);
    }
    // A vector body leaves its frame in place: its view pixels are the current space.
    PsCanvas canvas(job);
    for (const PrintOverlay &o : print_overlay_list()) o.draw(job, canvas);
    std::fprintf(job.out, "grestore\n");
    job.colour.reset();
}
