// The preferences dialog's "Charts" page: the colour set and the three depth contours the
// chart's shading and soundings are read against. A value that is not a whole number of
// metres in its range is not written: the setting stays as it was.
#include "base/settings_keys.h"
#include "base/text_scanner.h"
#include "enc/enc_driver.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/preference_pages.h"
#include "shell/setting_field.h"

#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>

namespace {

struct Field {
    const SettingKey *key;
    const char *label;
    Widget text = nullptr;
};
Field fields[] = {
    {&settings::kChartShallow, "Shallow contour"},
    {&settings::kChartSafety, "Safety contour"},
    {&settings::kChartDeep, "Deep contour"},
};
const char *const kPalettes[3] = {"day", "dusk", "night"};
Widget palette_toggles[3] = {};

void build(Widget page)
{
    const char *path = app.profile_path.c_str();
    const std::string palette = ReadSetting(settings::kChartPalette, path);
    XtVaCreateManagedWidget("Colours", xmLabelWidgetClass, page, XmNx, 10, XmNy, 15, nullptr);
    for (int i = 0; i < 3; ++i) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(kPalettes[i]));
        palette_toggles[i] = XtVaCreateManagedWidget(
            (std::string("chartpalette") + kPalettes[i]).c_str(), xmToggleButtonWidgetClass, page, XmNx, 110 + 70 * i,
            XmNy, 10, XmNlabelString, s, XmNset, palette == kPalettes[i] ? True : False, XmNindicatorOn, True,
            XmNindicatorType, XmONE_OF_MANY, XmNhighlightThickness, 0, nullptr);
        XmStringFree(s);
    }
    Position y = 45;
    int n = 0;
    for (Field &f : fields) {
        f.text = MakeSettingField(page, ("chartdepth" + std::to_string(n++)).c_str(), f.label, *f.key, "m", 130, y,
                                  path);
        y += 29;
    }
}

// The toggles are a radio group by hand: a press sets one and clears the others.
void ok()
{
    const char *path = app.profile_path.c_str();
    for (const Field &f : fields) {
        char *text = XmTextFieldGetString(f.text);
        int v = 0;
        if (ParseWholeInt(text, &v) && v >= 0 && v <= 11000) WriteSetting(*f.key, text, path);
        XtFree(text);
    }
    for (int i = 0; i < 3; ++i)
        if (palette_toggles[i] && XmToggleButtonGetState(palette_toggles[i])) WriteSetting(settings::kChartPalette, kPalettes[i], path);
    EncSettingsChanged();
}

void palette_pressed(Widget w, XtPointer, XtPointer)
{
    for (Widget t : palette_toggles)
        if (t) XmToggleButtonSetState(t, t == w ? True : False, False);
}

void build_page(Widget page)
{
    build(page);
    for (Widget t : palette_toggles) XtAddCallback(t, XmNvalueChangedCallback, palette_pressed, nullptr);
}

}  // namespace

ZARN_REGISTRATION(chart_preferences_registration)
{
    RegisterPreferencePage({.key = "charts", .title = "Charts", .build = build_page, .ok = ok});
}
