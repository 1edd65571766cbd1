#include "mapview/view_pixmap.h"

#include "mapview/current_map.h"
#include "shell/app_state.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cstdint>

void make_view_pixmap(CurrentMap &map)
{
    Display *dpy = XtDisplay(app.draw_w);
    if (map.pixmap != None) XFreePixmap(dpy, map.pixmap);
    const uint16_t w = std::max<uint16_t>(app.view_width, 1), h = std::max<uint16_t>(app.view_height, 1);
    map.pixmap = XCreatePixmap(dpy, XtWindow(app.draw_w), w, h,
                               static_cast<unsigned>(DefaultDepthOfScreen(XtScreen(app.draw_w))));
    map.pixmap_width = w;
    map.pixmap_height = h;
    map.width = w;
    map.height = h;
}

void fit_view_pixmap(CurrentMap &map)
{
    if (app.view_width != map.pixmap_width || app.view_height != map.pixmap_height) make_view_pixmap(map);
}
