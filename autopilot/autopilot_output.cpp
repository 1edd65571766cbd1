// The autopilot output in the viewer: opened as the profile says at start-up and whenever the
// preferences are written, and fed the active leg's sentences at every heartbeat (once a
// second) while navigation is on.
#include "autopilot/autopilot_output.h"

#include "autopilot/autopilot_link.h"
#include "autopilot/nmea_out.h"
#include "gps/gps_display.h"
#include "profile/settings.h"
#include "route/active_leg.h"
#include "shell/app_state.h"
#include "shell/messages.h"

#include <X11/Intrinsic.h>

#include <string>

namespace {

AutopilotLink link;
XtInputId accept_input = 0;

void accept_cb(XtPointer, int *, XtInputId *) { link.Accept(); }

}  // namespace

void AutopilotOpen()
{
    if (accept_input) XtRemoveInput(accept_input);
    accept_input = 0;
    link.Close();
    const char *path = app.profile_path.c_str();
    const std::string output = ReadSetting(settings::kAutopilotOutput, path);
    std::string why;
    bool ok = true;
    if (output == "serial")
        ok = link.OpenSerial(ReadSetting(settings::kAutopilotDevice, path), ReadSettingInt(settings::kAutopilotBaud, path), why);
    else if (output == "tcp")
        ok = link.Listen(ReadSettingInt(settings::kAutopilotPort, path), why);
    if (!ok) {
        error(why.c_str(), 0);
        return;
    }
    if (link.ListenFd() >= 0)
        accept_input = XtAppAddInput(app.app_context, link.ListenFd(), reinterpret_cast<XtPointer>(XtInputReadMask),
                                     accept_cb, nullptr);
}

void AutopilotClose()
{
    if (accept_input) XtRemoveInput(accept_input);
    accept_input = 0;
    link.Close();
}

void AutopilotHeartbeat()
{
    const ActiveLeg &leg = CurrentActiveLeg();
    if (!leg.active) return;
    link.Write(AutopilotSentences(leg, NavigationFixValid(gps_fix)));
}
