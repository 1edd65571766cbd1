// What the autopilot output plugs into the viewer: its Preferences page (off, a serial
// device or a TCP port), the output opened at start-up and closed at shutdown, and the
// heartbeat's sentences.
#include "autopilot/autopilot_output.h"

#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/preference_pages.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <string>

namespace {

const char *const kOutputs[] = {"off", "serial", "tcp"};
const char *const kOutputLabels[] = {"Off", "Serial", "TCP (this computer)"};
Widget output_toggle[3] = {};
Widget device_text = nullptr, baud_text = nullptr, port_text = nullptr;

Widget field(Widget page, const char *name, const char *label, Position y, const std::string &value, Dimension w)
{
    XtVaCreateManagedWidget(label, xmLabelWidgetClass, page, XmNx, 10, XmNy, y + 5, nullptr);
    Widget t = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, page, XmNx, 120, XmNy, y, XmNwidth, w, nullptr);
    XmTextFieldSetString(t, const_cast<char *>(value.c_str()));
    return t;
}

void build(Widget page)
{
    const char *path = app.profile_path.c_str();
    const std::string output = ReadSetting(settings::kAutopilotOutput, path);
    XtVaCreateManagedWidget("The active leg as NMEA 0183 (RMB, APB, XTE, BOD) to:",
                            xmLabelWidgetClass, page, XmNx, 10, XmNy, 10, nullptr);
    Widget radio = XmCreateRadioBox(page, const_cast<char *>("apoutput"), nullptr, 0);
    XtVaSetValues(radio, XmNx, 10, XmNy, 30, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    for (int i = 0; i < 3; ++i) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(kOutputLabels[i]));
        output_toggle[i] = XtVaCreateManagedWidget(kOutputs[i], xmToggleButtonWidgetClass, radio, XmNlabelString, s,
                                                   XmNset, output == kOutputs[i] ? True : False, nullptr);
        XmStringFree(s);
    }
    XtManageChild(radio);
    device_text = field(page, "apdevice", "Device", 75, ReadSetting(settings::kAutopilotDevice, path), 160);
    baud_text = field(page, "apbaud", "Speed (baud)", 105, ReadSetting(settings::kAutopilotBaud, path), 70);
    port_text = field(page, "apport", "TCP port", 135, ReadSetting(settings::kAutopilotPort, path), 70);
}

// A whole number from low to high, else none.
bool number_in(const char *text, long low, long high)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && v >= low && v <= high;
}

void ok()
{
    const char *path = app.profile_path.c_str();
    for (int i = 0; i < 3; ++i)
        if (XmToggleButtonGetState(output_toggle[i])) WriteSetting(settings::kAutopilotOutput, kOutputs[i], path);
    char *device = XmTextFieldGetString(device_text);
    if (device[0] == '/') WriteSetting(settings::kAutopilotDevice, device, path);
    XtFree(device);
    char *baud = XmTextFieldGetString(baud_text);
    if (number_in(baud, 1200, 115200)) WriteSetting(settings::kAutopilotBaud, baud, path);
    XtFree(baud);
    char *port = XmTextFieldGetString(port_text);
    if (number_in(port, 1, 65535)) WriteSetting(settings::kAutopilotPort, port, path);
    XtFree(port);
    AutopilotOpen();
}

}  // namespace

ZARN_REGISTRATION(autopilot_registration)
{
    RegisterPreferencePage({.key = "autopilot", .title = "Pilot", .build = build, .ok = ok});
    OnStartup(kStartupHeartbeat, AutopilotOpen);
    OnHeartbeat(kHeartbeatNavigation + 10, AutopilotHeartbeat);
    OnShutdown(kShutdownLayouts, AutopilotClose);
}
