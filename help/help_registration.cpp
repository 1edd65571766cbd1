// What the help window plugs into the viewer: its start-up and exit work, the page viewer
// behind every Help button, the Help menu's pages and the style sheet resource.
#include "help/help_style.h"
#include "help/help_window.h"
#include "shell/commands.h"
#include "shell/fallback_registry.h"
#include "shell/help_link.h"
#include "shell/lifecycle.h"

#include <string>

namespace {
void index_cmd(Widget, XtPointer) { help_show_page("index.html"); }
void release_notes_cmd(Widget, XtPointer) { help_show_page("RelNotes.html"); }
void credits_cmd(Widget, XtPointer) { help_show_page("Credits.html"); }
}  // namespace

ZARN_REGISTRATION(help_registration)
{
    OnStartup(kStartupHelpWindow, help_open);
    OnShutdown(kShutdownLayouts, help_save_layout);
    SetHelpViewer(help_show_page);
    RegisterCommand(CMD_HELP_INDEX, index_cmd);
    RegisterCommand(CMD_RELEASE_NOTES, release_notes_cmd);
    RegisterCommand(CMD_CREDITS, credits_cmd);
    static const std::string style = std::string("*style: ") + HelpStyleSheet();
    AddFallbackResource(style.c_str());
}
