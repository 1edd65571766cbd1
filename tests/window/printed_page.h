// A printed view read back as the screen shows it: the PostScript file rendered by
// Ghostscript at one dot per view pixel (fitted into Letter's box as a print is), each view
// pixel taken from the dot at its centre.
#pragma once

#include "print/ps_document.h"
#include "tests/harness/harness.h"

#include <string>

namespace zarn::test {

// False, with Ghostscript's error in `why`, when the page could not be rendered.
inline bool PrintedPageAsView(const std::string &ps, int w, int h, const std::string &ppm, Image *paper,
                              std::string *why)
{
    const PageFit fit = fit_page(w, h, 0, false);
    const double dpi = w / fit.sx;
    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                             "-r" + std::to_string(dpi), "-sOutputFile=" + ppm, ps});
    PpmImage page;
    if (r.status != 0 || !parse_ppm(read_file(ppm), page)) {
        *why = r.err;
        return false;
    }
    *paper = Image(w, h);
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c) {
            const int dx = static_cast<int>((fit.tx + (c + 0.5) / w * fit.sx) * dpi);
            const int dy = page.height - 1 - static_cast<int>((fit.ty + fit.sy - (y + 0.5) / h * fit.sy) * dpi);
            if (dx < 0 || dy < 0 || dx >= page.width || dy >= page.height) continue;
            const unsigned char *p = page.at(dx, dy);
            paper->set(c, y, Rgb{p[0], p[1], p[2]});
        }
    return true;
}

}  // namespace zarn::test
