// View, Day / Dusk / Night: one switch for every map and the window. The light is the profile's
// [Charts] palette; the maps redraw in it through the light hooks, and the Motif window takes
// the matching set of colours at once (night: a dark background and dim red text), without a
// restart. The overlays keep their own colours, so the marker, routes and objects stay seen.
#include "raster/light_mode.h"

#include "base/settings_keys.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/menu_registry.h"
#include "shell/profile_save.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <unordered_map>

namespace {

Widget toggles[3] = {nullptr, nullptr, nullptr};

// Each widget's own day colours, kept the first time the light leaves day.
struct DayColours {
    Pixel background, foreground;
};
std::unordered_map<Widget, DayColours> day_colours;

bool colour_pixel(Widget w, const char *name, Pixel *out)
{
    Display *dpy = XtDisplay(w);
    Colormap cmap = DefaultColormapOfScreen(XtScreen(w));
    XColor c;
    if (!XParseColor(dpy, cmap, name, &c) || !XAllocColor(dpy, cmap, &c)) return false;
    *out = c.pixel;
    return true;
}

void colour_tree(Widget w, Light light, Pixel bg, Pixel fg)
{
    if (!w || w->core.being_destroyed) return;
    // The map area is the map's; gadgets take their parent's colours.
    if (w != app.draw_w && !XmIsGadget(w) && (XmIsPrimitive(w) || XmIsManager(w))) {
        auto it = day_colours.find(w);
        if (it == day_colours.end()) {
            DayColours d{};
            XtVaGetValues(w, XmNbackground, &d.background, XmNforeground, &d.foreground, nullptr);
            it = day_colours.emplace(w, d).first;
        }
        if (light == Light::day) {
            XmChangeColor(w, it->second.background);
            XtVaSetValues(w, XmNforeground, it->second.foreground, nullptr);
        } else {
            XmChangeColor(w, bg);
            XtVaSetValues(w, XmNforeground, fg, nullptr);
        }
    }
    if (XtIsComposite(w)) {
        WidgetList children = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i) colour_tree(children[i], light, bg, fg);
    }
    // Menus and dialogs hang from their widgets as pop-ups.
    for (Cardinal i = 0; i < w->core.num_popups; ++i) colour_tree(w->core.popup_list[i], light, bg, fg);
}

void colour_window(Light light)
{
    if (!app.toplevel) return;
    Pixel bg = 0, fg = 0;
    const char *bg_name = light == Light::night ? "#181818" : "#5c5c5c";
    const char *fg_name = light == Light::night ? "#b03020" : "#e8e8e8";
    if (light != Light::day && (!colour_pixel(app.toplevel, bg_name, &bg) || !colour_pixel(app.toplevel, fg_name, &fg)))
        return;
    colour_tree(app.toplevel, light, bg, fg);
}

void show_choice(Light light)
{
    for (int i = 0; i < 3; ++i)
        if (toggles[i]) XmToggleButtonSetState(toggles[i], i == static_cast<int>(light), False);
}

void light_changed(Light light)
{
    show_choice(light);
    colour_window(light);
    // The map is drawn again in the new colours (its overlays with it).
    SetMapBackgroundColour();
    const MapDriver &d = CurrentMapDriver();
    if (!curmap.file.empty() && d.draw) d.draw(0);
}

void choose(Light light)
{
    WriteSetting(settings::kChartPalette, LightName(light), app.profile_path.c_str());
    SaveProfile();
    if (light == CurrentLight())
        show_choice(light);
    else
        SetCurrentLight(light);
}

void day(Widget, XtPointer) { choose(Light::day); }
void dusk(Widget, XtPointer) { choose(Light::dusk); }
void night(Widget, XtPointer) { choose(Light::night); }
void next_light(Widget, XtPointer)
{
    choose(CurrentLight() == Light::day ? Light::dusk : CurrentLight() == Light::dusk ? Light::night : Light::day);
}

// Before the first map opens: the light the profile keeps.
void read_light()
{
    const Light light = LightFromText(ReadSetting(settings::kChartPalette, app.profile_path.c_str()).c_str());
    SetCurrentLight(light);
    show_choice(light);
}

}  // namespace

ZARN_REGISTRATION(light_registration)
{
    OnLightChanged(light_changed);
    OnStartup(kStartupInstruments, read_light);
    RegisterMenuItem({.key = "light.day", .menu = "view", .label = "Day", .mnemonic = 'y', .toggle = true,
                      .separator_before = true, .command = day, .widget = &toggles[0]});
    RegisterMenuItem({.key = "light.dusk", .menu = "view", .after = "light.day", .label = "Dusk", .mnemonic = 'k',
                      .toggle = true, .command = dusk, .widget = &toggles[1]});
    RegisterMenuItem({.key = "light.night", .menu = "view", .after = "light.dusk", .label = "Night", .mnemonic = 'h',
                      .toggle = true, .command = night, .widget = &toggles[2]});
    RegisterMenuItem({.key = "light.next", .menu = "view", .after = "light.night", .label = "Next Light",
                      .accelerator = "Ctrl<Key>N", .accel_text = "Ctrl+N", .command = next_light});
}
