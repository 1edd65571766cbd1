#include "shell/app_state.h"
#include "geo/distance.h"
#include "gps/instrument_geometry.h"
#include "gps/instruments.h"
#include "mapview/georef_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void DrawScaleBar()
{
    Widget w = app.text_3;
    if (!w || !XtIsRealized(w)) return;
    Display *dpy = XtDisplay(w);
    const Window win = XtWindow(w);
    XClearWindow(dpy, win);
    // Without geo-referencing there is no distance to show.
    if (!map_calibrated()) return;

    Dimension width = 0, height = 0;
    // The area's own text colour (black by day, the light's text colour at dusk and night,
    // when its background darkens).
    Pixel ink = BlackPixelOfScreen(XtScreen(w));
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, XmNforeground, &ink, nullptr);
    XFontStruct *font = app.small_font;
    GC gc = app.text_3_gc;
    XSetForeground(dpy, gc, ink);
    if (font) XSetFont(dpy, gc, font->fid);
    auto text_width = [&](const char *t) {
        return font ? XTextWidth(font, t, static_cast<int>(std::strlen(t))) : 6 * static_cast<int>(std::strlen(t));
    };
    // The bar leaves room for its text: first for seven wide letters, then, when the text
    // it makes is wider ("3300.0 mi"), for that text, so the unit is never cut off.
    int text_room = text_width("WWWWWWW");
    char text[64] = "";
    int b = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int l = width - text_room - 20;
        if (l <= 0) return;
        double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
        screen_to_latlon(100, 100, &lat1, &lon1);
        screen_to_latlon(100 + l, 100, &lat2, &lon2);
        const double d = KmToDisplayDistance(Distance(lat1, lon1, lat2, lon2), app.units);
        if (!(d * 10 < 2e9)) return;
        const int t = static_cast<int>(d * 10);
        // Below a tenth of the unit there is no bar to draw.
        if (t <= 0) return;
        const int n = ScaleBarTenths(t);
        b = static_cast<int>(static_cast<double>(n) / t * l);
        std::snprintf(text, sizeof text, "%.1lf %s", n / 10.0, DistanceUnitLabel(app.units));
        if (b + 15 + text_width(text) <= width - 2) break;
        text_room = text_width(text) + 2;
    }
    const int y = height / 2;
    XDrawLine(dpy, win, gc, 5, y - 3, 5, y + 3);
    XDrawLine(dpy, win, gc, b + 5, y - 3, b + 5, y + 3);
    XDrawLine(dpy, win, gc, 5, y, b + 5, y);
    XDrawString(dpy, win, gc, b + 15, 11, text, static_cast<int>(std::strlen(text)));
}

void DrawScaleBarIfCalibrated()
{
    if (map_calibrated()) DrawScaleBar();
}
