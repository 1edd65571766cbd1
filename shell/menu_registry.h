// Menu items a feature adds from its own folder. Each names the menu it goes in and the item it
// follows; the menu bar places it there when it is built. Keys are owned by their folder
// ("gpx.import"); a key registered twice is refused at start-up.
//
//     ZARN_REGISTRATION(gpx_registration)
//     {
//         RegisterMenuItem({.key = "gpx.import", .menu = "file", .after = "file.import_markers",
//                           .label = "Import GPX...", .mnemonic = 'G', .command = import_cmd});
//     }
#pragma once
#include "shell/commands.h"

#include <vector>

struct MenuEntry {
    const char *key = "";
    // "file", "edit", "search", "view", "route", "options", "gps" or "help".
    const char *menu = "";
    // The key of the item it follows: a built-in's command key (CommandKey) or a registered
    // item's key. Null, or a key the menu does not hold: at the end of the menu.
    const char *after = nullptr;
    const char *label = "";
    char mnemonic = 0;
    bool toggle = false;            // a toggle button (call data carries the state)
    bool separator_before = false;  // a separator line above the item
    const char *accelerator = nullptr;  // e.g. "Ctrl<Key>G"
    const char *accel_text = nullptr;   // e.g. "Ctrl+G"
    CommandFn command = nullptr;
    // Where the item's widget is written once it is made (to set a toggle's state), or null.
    Widget *widget = nullptr;
};

void RegisterMenuItem(const MenuEntry &entry);

// The registered items of `menu` that follow `after` directly, in registration order; with a
// null `after`, those whose `after` is null. The menu builder places them.
std::vector<const MenuEntry *> RegisteredMenuItems(const char *menu, const char *after);
// Every registered item of `menu`.
std::vector<const MenuEntry *> RegisteredMenuItems(const char *menu);

// The Xt callback of a registered item (client data: its MenuEntry).
void MenuEntryCallback(Widget w, XtPointer client_data, XtPointer call_data);
