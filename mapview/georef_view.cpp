#include "mapview/georef_view.h"

#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/overlays.h"
#include "shell/app_state.h"

#include <Xm/TextF.h>

#include <algorithm>

GeorefState georef;

namespace {
int16_t to_16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }
}  // namespace

ViewGeometry CurrentViewGeometry()
{
    ViewGeometry v;
    v.origin_x = app.origin_x;
    v.origin_y = app.origin_y;
    v.zoom = std::max<int32_t>(app.zoom, 1);
    return v;
}

MapPixel view_map_pixel(int x, int y) { return view_to_map_pixel(CurrentViewGeometry(), x, y); }

void latlon_to_screen(double lat, double lon, int16_t *vx, int16_t *vy)
{
    int32_t x = 0, y = 0;
    const MapDriver &drv = CurrentMapDriver();
    if (drv.to_view)
        drv.to_view(lat, lon, &x, &y);
    else
        linear_latlon_to_view(georef.cal, CurrentViewGeometry(), lat, lon, &x, &y);
    *vx = to_16(x);
    *vy = to_16(y);
}

void screen_to_latlon(int vx, int vy, double *lat, double *lon)
{
    *lat = *lon = 0;
    const MapDriver &drv = CurrentMapDriver();
    if (drv.to_latlon)
        drv.to_latlon(vx, vy, lat, lon);
    else
        linear_view_to_latlon(georef.cal, CurrentViewGeometry(), vx, vy, lat, lon);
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
        RedrawOverlay(kOverlayScaleBar);
        break;
    case ImageCalibration::degenerate:
        break;
    }
}
