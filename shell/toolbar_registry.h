// Toolbar buttons a feature adds from its own folder. Each names the button it follows; the
// toolbar places it there when it is made, after the built-in buttons it follows and before
// the next one. Keys are owned by their folder ("enc.query"); a key registered twice, or a
// built-in's key, is refused at start-up.
//
//     ZARN_REGISTRATION(enc_registration)
//     {
//         RegisterToolbarButton({.key = "enc.query", .after = "view.zoom_out",
//                                .pixmap = query_xpm, .tip = "Query Chart Objects",
//                                .command = query_toggled, .toggle = true});
//     }
#pragma once
#include "shell/commands.h"

#include <vector>

struct ToolbarEntry {
    const char *key = "";
    // The key of the button it follows: a built-in's command key (CommandKey, "view.zoom_out")
    // or a registered button's key. Null, or a key the toolbar does not hold: at the end.
    const char *after = nullptr;
    const char *const *pixmap = nullptr;   // XPM data, None the toolbar's background
    const char *label = nullptr;           // shown instead when there is no picture
    const char *tip = "";                  // the tool help text
    // Called with the button; a toggle's call data is an XmToggleButtonCallbackStruct with
    // the new state (ToggleState reads it).
    CommandFn command = nullptr;
    bool toggle = false;                   // stays pressed in while on
};

void RegisterToolbarButton(const ToolbarEntry &entry);

// The registered buttons that follow `after` directly, in registration order; with a null
// `after`, those whose `after` is null.
std::vector<const ToolbarEntry *> RegisteredToolbarButtons(const char *after);
// Every registered button, in registration order.
std::vector<const ToolbarEntry *> RegisteredToolbarButtons();

// The toolbar names the widget it made for an entry.
void SetToolbarButtonWidget(const ToolbarEntry &entry, Widget button);
// The entry whose button is `w`, or null.
const ToolbarEntry *ToolbarEntryOf(Widget w);

// A toggle button's state. Setting it shows it without calling the command (a menu item with
// the same meaning keeps the button in step this way).
bool ToolbarToggleState(const char *key);
void SetToolbarToggle(const char *key, bool on);

// Runs the entry's command for a click on its button: a toggle changes its state first.
void ActivateToolbarEntry(const ToolbarEntry &entry, Widget button, XEvent *event);
// Whether the pointer's hover look may change the button: not while a toggle is pressed in.
bool ToolbarHoverLookAllowed(Widget w);
