// View, Day / Dusk / Night: one switch for every map and the window. The light is the profile's
// [Charts] palette; the maps redraw in it through the light hooks, and the Motif window takes
// the matching set of colours at once (night: a dark background and dim red text), without a
// restart. The overlays keep their own colours, so the marker, routes and objects stay seen.
#include "raster/light_mode.h"
#include "raster/light_window.h"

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

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

namespace {

Widget toggles[3] = {nullptr, nullptr, nullptr};

void show_choice(Light light)
{
    for (int i = 0; i < 3; ++i)
        if (toggles[i]) XmToggleButtonSetState(toggles[i], i == static_cast<int>(light), False);
}

void light_changed(Light light)
{
    show_choice(light);
    ColourWindow(light);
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
