// Fuzz target: chart panel and chart-set readers on arbitrary bytes.
//
// The input is read three ways: as a chart-set file (every record and field lookup the map
// library makes), as a panel as it stands, and as a panel whose row index is rebuilt from
// the row blocks found after the header (a cut copy of a real chart loses its index, and
// without one no row would ever be decoded).
#include "raster/georef.h"
#include "raster/kap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void exercise_set(const uint8_t *data, size_t size)
{
    ChartSet set;
    chart_set_open_memory(set, data, size);
    char buf[256];
    chart_set_record(set, "CHK/", buf, sizeof buf);
    chart_set_field(set, "K01", "FN=", buf, sizeof buf);
    chart_set_field(set, "K01", "NA=", buf, sizeof buf);
    for (int k = 1; k <= 12; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "K%02d/", k);
        chart_set_field(set, key, "NA=", buf, sizeof buf);
        chart_set_field(set, key, "FN=", buf, 8);
    }
}

void exercise_panel(const uint8_t *data, size_t size, uint8_t knob)
{
    ChartPanel panel;
    if (kap_open_memory(panel, data, size) != KapOpenError::none)
        return;
    kap_panel_palette(panel);
    kap_panel_title(panel);
    GeoFit fit;
    LinearCalibration cal;
    kap_read_refs(panel, fit, cal);
    if (fit.status == geofit_ok) {
        int32_t vx, vy;
        double lat, lon;
        chart_latlon_to_view(fit, cal, ViewGeometry{}, 40, -70, &vx, &vy);
        chart_view_to_latlon(fit, cal, ViewGeometry{}, 100, 100, &lat, &lon);
    }
    // Rows in pieces of columns, as zarn-tool decodes them: the first piece, the last one
    // (so any declared width is reached) and a thinned window. Nothing here is sized from
    // the header beyond a piece, so an allocation the memory limit catches is the reader's.
    constexpr int32_t kPiece = 4096;
    const int32_t piece = panel.width < kPiece ? panel.width : kPiece;
    std::vector<uint8_t> row(size_t(piece) + 1);
    const int32_t step = 1 + knob % 12;
    const int32_t first = (knob >> 4) * 97;
    const int32_t rows = panel.height < 64 ? panel.height : 64;
    for (int32_t y = -1; y <= rows; ++y) {
        kap_panel_decode(panel, y, row.data(), piece);
        kap_panel_decode(panel, y, row.data(), piece, panel.width - piece);
        kap_panel_decode(panel, y, row.data(), piece / step, first, step);
    }
}

// The input with a row index appended: one entry per row start found after the depth byte
// (a row block follows each zero byte), repeated when there are fewer blocks than rows.
std::vector<uint8_t> with_rebuilt_index(const uint8_t *data, size_t size)
{
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    if (!nul)
        return {};
    const size_t rows_from = size_t(nul - data) + 2;
    if (rows_from >= size || size > (1u << 24))
        return {};
    std::vector<uint32_t> starts{uint32_t(rows_from)};
    for (size_t i = rows_from; i + 1 < size && starts.size() < 4096; ++i)
        if (data[i] == 0)
            starts.push_back(uint32_t(i + 1));
    std::vector<uint8_t> out(data, data + size);
    const uint32_t index = uint32_t(out.size());
    // As many entries as the header's RA= height asks for, up to a bound.
    ChartPanel probe;
    probe.mapping = data;
    probe.header_length = size_t(nul - data);
    int32_t w = 0, h = 0, d = 0;
    if (!kap_panel_size(probe, &w, &h, &d) || h <= 0 || h > 65536)
        return {};
    auto put = [&out](uint32_t v) {
        out.push_back(uint8_t(v >> 24));
        out.push_back(uint8_t(v >> 16));
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    for (int32_t r = 0; r < h; ++r)
        put(starts[size_t(r) % starts.size()]);
    put(index);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    exercise_set(data, size);
    const uint8_t knob = size ? data[size / 2] : 0;
    exercise_panel(data, size, knob);
    std::vector<uint8_t> fixed = with_rebuilt_index(data, size);
    if (!fixed.empty())
        exercise_panel(fixed.data(), fixed.size(), knob);
    return 0;
}
