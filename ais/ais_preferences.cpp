// The preferences dialog's "AIS" page: the collision alarm's switch and limits, the length
// of the course/speed vectors, and when a silent target is drawn as lost and removed. A
// value that is not a number in its range is not written: the setting stays as it was.
#include "ais/ais_view.h"

#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/preference_pages.h"
#include "shell/setting_field.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <string>

namespace {

struct Field {
    const SettingKey *key;
    const char *label, *unit;
    double low, high;
    Widget text = nullptr;
};
Field fields[] = {
    {&settings::kAisCpa, "Alarm at a CPA under", "NM", 0.01, 99},
    {&settings::kAisTcpa, "within", "minutes", 1, 240},
    {&settings::kAisVector, "Course/speed vectors of", "minutes", 0, 120},
    {&settings::kAisLost, "Lost when silent for", "seconds", 10, 86400},
    {&settings::kAisRemove, "Removed when silent for", "seconds", 10, 86400},
};
Widget alarm_toggle = nullptr;

void build(Widget page)
{
    const char *path = app.profile_path.c_str();
    XmString s = XmStringCreateLocalized(const_cast<char *>("Collision alarm"));
    alarm_toggle = XtVaCreateManagedWidget("aisalarm", xmToggleButtonWidgetClass, page, XmNx, 10, XmNy, 10,
                                           XmNlabelString, s, XmNset, ais_view().settings.alarm ? True : False,
                                           XmNindicatorOn, True, XmNindicatorType, XmN_OF_MANY,
                                           XmNhighlightThickness, 0, nullptr);
    XmStringFree(s);
    Position y = 40;
    int n = 0;
    for (Field &f : fields) {
        f.text = MakeSettingField(page, ("ais" + std::to_string(n++)).c_str(), f.label, *f.key, f.unit, 170, y, path);
        y += 29;
    }
}

void ok()
{
    const char *path = app.profile_path.c_str();
    for (const Field &f : fields) {
        char *text = XmTextFieldGetString(f.text);
        char *end = nullptr;
        const double v = std::strtod(text, &end);
        if (end != text && *end == '\0' && v >= f.low && v <= f.high)
            WriteSetting(*f.key, text, path);
        XtFree(text);
    }
    AisReadSettings();
    AisSetAlarm(XmToggleButtonGetState(alarm_toggle));
}

}  // namespace

void AisPreferencesShowAlarm(bool on)
{
    if (alarm_toggle)
        XmToggleButtonSetState(alarm_toggle, on ? True : False, False);
}

ZARN_REGISTRATION(ais_preferences_registration)
{
    RegisterPreferencePage({.key = "ais", .title = "AIS", .build = build, .ok = ok});
}
