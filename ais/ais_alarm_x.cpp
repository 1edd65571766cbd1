// The collision alarm: while it is on (Gps, AIS Collision Alarm, kept in the profile), a
// target whose CPA and TCPA fall within the limits rings the bell once, is drawn in red and
// is named in a warning the user acknowledges; the same approach does not ring again, and
// a target that is no longer dangerous is forgotten, so a new approach rings again.
#include "ais/ais_view.h"

#include "profile/profile.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/profile_save.h"

#include <Xm/MessageB.h>

#include <string>
#include <vector>

namespace {

Widget warning = nullptr;
std::vector<std::uint32_t> told;   // the targets the warning names

void acknowledged(Widget, XtPointer, XtPointer)
{
    for (std::uint32_t m : told)
        ais_view().alarm.acknowledge(m);
    told.clear();
}

void show_warning()
{
    std::string text = "AIS collision warning:";
    for (std::uint32_t m : told) {
        const AisDisplayRow *r = AisRow(m);
        char line[160];
        if (r)
            std::snprintf(line, sizeof line, "\n%09u %s  CPA %.2f NM in %.1f min", m, r->name.empty() ? "" : r->name.c_str(),
                          r->cpa_nm, r->tcpa_min);
        else
            std::snprintf(line, sizeof line, "\n%09u", m);
        text += line;
    }
    if (!warning) {
        Arg a[2];
        XtSetArg(a[0], XmNtitle, "AIS Collision Alarm");
        warning = XmCreateWarningDialog(app.toplevel, const_cast<char *>("aisalarm"), a, 1);
        XtUnmanageChild(XmMessageBoxGetChild(warning, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(warning, XmDIALOG_HELP_BUTTON));
        XtAddCallback(warning, XmNokCallback, acknowledged, nullptr);
    }
    XmString s = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    XtVaSetValues(warning, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(warning);
}

}  // namespace

void AisAlarmHeartbeat()
{
    AisView &v = ais_view();
    bool rang = false;
    std::vector<std::uint32_t> known;
    for (const AisDisplayRow &r : v.rows) {
        known.push_back(r.mmsi);
        if (v.alarm.update(r.mmsi, v.settings.alarm && r.dangerous)) {
            rang = true;
            told.push_back(r.mmsi);
        }
    }
    // Targets gone from the list are no danger any more.
    std::vector<std::uint32_t> keep;
    for (std::uint32_t m : told)
        if (v.alarm.dangerous(m))
            keep.push_back(m);
    told.swap(keep);
    if (v.alarm.size() > known.size()) {
        AisAlarm fresh;
        for (std::uint32_t m : known)
            if (v.alarm.dangerous(m)) {
                fresh.update(m, true);
                if (v.alarm.acknowledged(m))
                    fresh.acknowledge(m);
            }
        v.alarm = fresh;
    }
    if (rang) {
        Bell();
        show_warning();
    }
}

void AisSetAlarm(bool on)
{
    AisView &v = ais_view();
    v.settings.alarm = on;
    // A switch of the menus is kept at once.
    WriteSettingBool(settings::kAisAlarm, on, app.profile_path.c_str());
    SaveProfile();
    if (!on)
        v.alarm.clear();
    AisShowAlarmState(on);
}
