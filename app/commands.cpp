// The commands the shell itself carries out: leaving the program, the Options switches and
// About. Every other command is registered by its own subsystem.
#include "app/shutdown.h"
#include "app/splash.h"
#include "app/switches.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"

namespace {

void exit_cmd(Widget, XtPointer) { ShutdownSequence(); }
void menubar_cmd(Widget, XtPointer call) { MenubarSwitch(ToggleState(call)); }
void toolbar_cmd(Widget, XtPointer call) { ToolbarSwitch(ToggleState(call)); }
void statusbar_cmd(Widget, XtPointer call) { StatusbarSwitch(ToggleState(call)); }
void toolhelp_cmd(Widget, XtPointer call) { ToolHelpSwitch(ToggleState(call)); }
void grid_cmd(Widget, XtPointer call) { GridSwitch(ToggleState(call)); }
void about_cmd(Widget, XtPointer) { ShowSplash(false); }

}  // namespace

ZARN_REGISTRATION(app_commands)
{
    RegisterCommand(CMD_EXIT, exit_cmd);
    RegisterCommand(CMD_MENUBAR_SWITCH, menubar_cmd);
    RegisterCommand(CMD_TOOLBAR_SWITCH, toolbar_cmd);
    RegisterCommand(CMD_STATUSBAR_SWITCH, statusbar_cmd);
    RegisterCommand(CMD_TOOLHELP_SWITCH, toolhelp_cmd);
    RegisterCommand(CMD_GRID_SWITCH, grid_cmd);
    RegisterCommand(CMD_ABOUT, about_cmd);
}
