#include "raster/georef_view.h"

#include "app/app_state.h"
#include "app/later_hooks.h"
#include "app/messages.h"
#include "mapview/current_map.h"
#include "raster/kap.h"
#include "raster/map_library.h"

#include <Xm/TextF.h>

#include <algorithm>

GeorefState georef;
VectorProjection vector_projection;

namespace {

ViewGeometry view_geometry()
{
    ViewGeometry v;
    v.origin_x = app.origin_x;
    v.origin_y = app.origin_y;
    v.zoom = std::max<int32_t>(app.zoom, 1);
    return v;
}

int16_t to_16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

void latlon_to_screen(double lat, double lon, int16_t *vx, int16_t *vy)
{
    int32_t x = 0, y = 0;
    switch (app.map_type) {
    case MAP_BSB:
        chart_latlon_to_view(georef.fit, georef.cal, view_geometry(), lat, lon, &x, &y);
        break;
    case MAP_VECTOR:
        if (vector_projection.to_view) vector_projection.to_view(lat, lon, &x, &y);
        break;
    default:
        linear_latlon_to_view(georef.cal, view_geometry(), lat, lon, &x, &y);
        break;
    }
    *vx = to_16(x);
    *vy = to_16(y);
}

void screen_to_latlon(int vx, int vy, double *lat, double *lon)
{
    *lat = *lon = 0;
    switch (app.map_type) {
    case MAP_BSB:
        chart_view_to_latlon(georef.fit, georef.cal, view_geometry(), vx, vy, lat, lon);
        break;
    case MAP_VECTOR:
        if (vector_projection.to_latlon) vector_projection.to_latlon(vx, vy, lat, lon);
        break;
    default:
        linear_view_to_latlon(georef.cal, view_geometry(), vx, vy, lat, lon);
        break;
    }
}

bool map_calibrated() { return georef.cal.calibrated != 0; }

void clear_map_calibration() { georef.cal.calibrated = 0; }

void read_image_calibration(CurrentMap &map)
{
    app.origin_x = app.origin_y = 0;
    switch (read_image_calibration(map.line4.c_str(), map.line5.c_str(), georef.cal)) {
    case ImageCalibration::uncalibrated:
        if (app.text_1) XmTextFieldSetString(app.text_1, const_cast<char *>(kUncalibratedText));
        break;
    case ImageCalibration::calibrated:
        DrawScaleBar();
        break;
    case ImageCalibration::degenerate:
        break;
    }
}

void read_vector_calibration(CurrentMap &map)
{
    read_vector_calibration(map.line4.c_str(), map.line5.c_str(), georef.cal);
    app.map_type = MAP_VECTOR;
}

void kap_read_refs()
{
    int status = kap_read_refs(kap_current(), georef.fit, georef.cal);
    if (georef.cal.calibrated) DrawScaleBar();
    if (status != geofit_ok) error(georef_warning_text(status).c_str(), 0);
}
