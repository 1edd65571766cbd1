// A GeoTIFF placed only by ground control points, made from one placed by its keys: each
// point is an image position of the source with the position gdaltransform gives it there,
// in `srs`, written by gdal_translate -gcp (several tie points, no pixel scale).
#pragma once
#include "tests/testutil/testutil.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

// Image positions in GDAL's convention (0 0 the top-left corner). "" when made, else why not.
inline std::string make_gcp_geotiff(const std::string &source, const std::string &out,
                                    const std::vector<std::pair<double, double>> &pixels, const std::string &srs,
                                    const std::vector<std::string> &options = {})
{
    std::ostringstream in;
    in.precision(17);
    for (const auto &[p, l] : pixels) in << p << ' ' << l << '\n';
    const RunResult where = run({"gdaltransform", "-t_srs", srs, source}, in.str());
    if (where.status != 0) return "gdaltransform: " + where.err;
    std::vector<std::string> argv = {"gdal_translate", "-q", "-a_srs", srs};
    argv.insert(argv.end(), options.begin(), options.end());
    std::istringstream lines(where.out);
    for (const auto &[p, l] : pixels) {
        std::string x, y, z;
        if (!(lines >> x >> y >> z)) return "gdaltransform gave too few positions: " + where.out;
        std::ostringstream ps, ls;
        ps.precision(17);
        ls.precision(17);
        ps << p;
        ls << l;
        argv.insert(argv.end(), {"-gcp", ps.str(), ls.str(), x, y});
    }
    argv.insert(argv.end(), {source, out});
    const RunResult made = run(argv);
    return made.status == 0 ? "" : "gdal_translate: " + made.err;
}

}  // namespace zarn::test
