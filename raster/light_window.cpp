#include "raster/light_window.h"

#include "shell/app_state.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/Xm.h>

#include <unordered_map>

namespace {

// Each widget's own day colours, kept the first time it is shown in another light; forgotten
// when it goes, or a widget made later at the same address would get them.
struct DayColours {
    Pixel background, foreground;
};
std::unordered_map<Widget, DayColours> day_colours;

// The light in force and its two colours, allocated once per light: a widget made at night
// costs no round trip for them.
Light shown = Light::day;
struct LightPixels {
    bool allocated = false, ok = false;
    Pixel background = 0, foreground = 0;
} light_pixels[3];
bool watching = false;

bool colour_pixel(Widget w, const char *name, Pixel *out)
{
    Display *dpy = XtDisplay(w);
    Colormap cmap = DefaultColormapOfScreen(XtScreen(w));
    XColor c;
    if (!XParseColor(dpy, cmap, name, &c) || !XAllocColor(dpy, cmap, &c)) return false;
    *out = c.pixel;
    return true;
}

const LightPixels *pixels_for(Light light)
{
    LightPixels &p = light_pixels[static_cast<int>(light)];
    if (!p.allocated) {
        p.allocated = true;
        const char *bg = light == Light::night ? "#181818" : "#5c5c5c";
        const char *fg = light == Light::night ? "#b03020" : "#e8e8e8";
        p.ok = colour_pixel(app.toplevel, bg, &p.background) && colour_pixel(app.toplevel, fg, &p.foreground);
    }
    return p.ok ? &p : nullptr;
}

void forget(Widget w, XtPointer, XtPointer) { day_colours.erase(w); }

// The map area is the map's; gadgets take their parent's colours.
bool takes_light(Widget w)
{
    return w != app.draw_w && XtIsWidget(w) && !w->core.being_destroyed && (XmIsPrimitive(w) || XmIsManager(w));
}

void colour_widget(Widget w, Light light, const LightPixels *p)
{
    auto it = day_colours.find(w);
    if (it == day_colours.end()) {
        if (light == Light::day) return;   // never recoloured: its colours are its own
        DayColours d{};
        XtVaGetValues(w, XmNbackground, &d.background, XmNforeground, &d.foreground, nullptr);
        it = day_colours.emplace(w, d).first;
        XtAddCallback(w, XmNdestroyCallback, forget, nullptr);
    }
    const Pixel bg = p ? p->background : it->second.background, fg = p ? p->foreground : it->second.foreground;
    XmChangeColor(w, bg);
    XtVaSetValues(w, XmNforeground, fg, nullptr);
}

void colour_tree(Widget w, Light light, const LightPixels *p)
{
    if (!w || w->core.being_destroyed) return;
    if (takes_light(w)) colour_widget(w, light, p);
    if (XtIsComposite(w)) {
        WidgetList children = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i) colour_tree(children[i], light, p);
    }
    // Menus and dialogs hang from their widgets as pop-ups. A gadget is no widget and has no
    // pop-up list: reading one off it reads past its end.
    if (!XtIsWidget(w)) return;
    for (Cardinal i = 0; i < w->core.num_popups; ++i) colour_tree(w->core.popup_list[i], light, p);
}

// Every widget of the display passes here as it is made, its children each on their own.
void created(Widget, XtPointer, XtPointer call)
{
    if (shown == Light::day) return;
    const Widget w = static_cast<XtCreateHookDataRec *>(call)->widget;
    if (!takes_light(w)) return;
    if (const LightPixels *p = pixels_for(shown)) colour_widget(w, shown, p);
}

}  // namespace

void ColourWindow(Light light)
{
    if (!app.toplevel) return;
    if (!watching) {
        watching = true;
        XtAddCallback(XtHooksOfDisplay(XtDisplay(app.toplevel)), XtNcreateHook, created, nullptr);
    }
    const LightPixels *p = nullptr;
    if (light != Light::day && !(p = pixels_for(light))) return;
    shown = light;
    colour_tree(app.toplevel, light, p);
}
