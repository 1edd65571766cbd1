#include "app/menu.h"

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/menu_registry.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <set>

namespace {

WidgetClass *const PUSH = &xmPushButtonWidgetClass;
WidgetClass *const TOGGLE = &xmToggleButtonWidgetClass;
WidgetClass *const SEP = &xmSeparatorWidgetClass;

#define ITEM(label, cls, mn, acc, acctext, cmd) \
    {label, cls, mn, acc, acctext, CommandCallback, CommandData(cmd), nullptr, nullptr}
#define INERT(label, cls, mn) {label, cls, mn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}
#define SEPARATOR(name) {name, SEP, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}
#define END {nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}

MenuItem file_items[] = {
    ITEM("Open...", PUSH, 'O', "Ctrl<Key>O", "Ctrl+O", CMD_OPEN_MAP),
    ITEM("Save", PUSH, 'S', "Ctrl<Key>S", "Ctrl+S", CMD_SAVE_OBJECTS),
    ITEM("Import Markers", PUSH, 'I', nullptr, nullptr, CMD_IMPORT_MARKERS),
    ITEM("Discard Changes", PUSH, 'D', nullptr, nullptr, CMD_DISCARD_CHANGES),
    SEPARATOR("sep1"),
    ITEM("Print Map", PUSH, 'P', "Ctrl<Key>P", "Ctrl+P", CMD_PRINT_MAP),
    ITEM("Printer Setup...", PUSH, 'e', nullptr, nullptr, CMD_PRINTER_SETUP),
    SEPARATOR("sep2"),
    ITEM("Exit", PUSH, 'x', nullptr, nullptr, CMD_EXIT),
    END,
};

MenuItem edit_items[] = {
    ITEM("Clear Draw Objects", PUSH, 'C', nullptr, nullptr, CMD_CLEAR_DRAW_OBJECTS),
    ITEM("Clear Imported Objects", PUSH, 'I', nullptr, nullptr, CMD_CLEAR_IMPORTED_OBJECTS),
    SEPARATOR("sep1"),
    ITEM("Calibrate Map", PUSH, 'M', nullptr, nullptr, CMD_CALIBRATE_MAP),
    SEPARATOR("sep2"),
    ITEM("Preferences...", PUSH, 'P', nullptr, nullptr, CMD_PREFERENCES),
    END,
};

MenuItem search_items[] = {
    ITEM("Locate by Position", PUSH, 'L', nullptr, nullptr, CMD_LOCATE_POSITION),
    END,
};

enum { VIEW_INSTRUMENTS = 0, VIEW_DIGITAL = 2, VIEW_ANALOG = 3, VIEW_LATLON = 4, VIEW_UTM = 5 };
MenuItem view_items[] = {
    ITEM("Show Instruments", TOGGLE, 'I', "Ctrl<Key>I", "Ctrl+I", CMD_SHOW_INSTRUMENTS),
    SEPARATOR("sep1"),
    ITEM("Digital Speedometer", TOGGLE, 'D', nullptr, nullptr, CMD_DIGITAL_SPEEDOMETER),
    ITEM("Analog Speedometer", TOGGLE, 'S', nullptr, nullptr, CMD_ANALOG_SPEEDOMETER),
    ITEM("Position (Lat/Lon)", TOGGLE, 'A', nullptr, nullptr, CMD_POSITION_LATLON),
    ITEM("Position (UTM)", TOGGLE, 'U', nullptr, nullptr, CMD_POSITION_UTM),   // a letter it shows
    SEPARATOR("sep2"),
    ITEM("In 1 Mag", PUSH, 'n', nullptr, nullptr, CMD_ZOOM_IN),   // I is Show Instruments
    ITEM("Out 1 Mag", PUSH, 'O', nullptr, nullptr, CMD_ZOOM_OUT),
    ITEM("Out 4 Mag", PUSH, '4', nullptr, nullptr, CMD_ZOOM_OUT4),
    END,
};

MenuItem route_items[] = {
    ITEM("Select Route...", PUSH, 'S', "Ctrl<Key>R", "Ctrl+R", CMD_SELECT_ROUTE),
    ITEM("New Route...", PUSH, 'N', nullptr, nullptr, CMD_NEW_ROUTE),
    ITEM("Edit Current Route", PUSH, 'R', nullptr, nullptr, CMD_EDIT_ROUTE),
    ITEM("Execute Current Route", PUSH, 'E', "Ctrl<Key>E", "Ctrl+E", CMD_EXECUTE_ROUTE),
    ITEM("Save Current Route", PUSH, 'a', nullptr, nullptr, CMD_SAVE_ROUTE),
    SEPARATOR("sep1"),
    ITEM("Clear Current Route", PUSH, 'C', nullptr, nullptr, CMD_CLEAR_ROUTE),
    END,
};

enum { OPT_MENUBAR = 0, OPT_TOOLBAR = 1, OPT_STATUSBAR = 2, OPT_TOOLHELP = 3, OPT_GRIDS = 9 };
MenuItem options_items[] = {
    ITEM("Menubar", TOGGLE, 'M', nullptr, nullptr, CMD_MENUBAR_SWITCH),
    ITEM("Toolbar", TOGGLE, 'T', nullptr, nullptr, CMD_TOOLBAR_SWITCH),
    ITEM("Status Bar", TOGGLE, 'S', nullptr, nullptr, CMD_STATUSBAR_SWITCH),
    ITEM("Tool Help", TOGGLE, 'H', nullptr, nullptr, CMD_TOOLHELP_SWITCH),
    SEPARATOR("sep1"),
    ITEM("Legend", PUSH, 'L', nullptr, nullptr, CMD_LEGEND),
    INERT("Overview Map", PUSH, 'O'),
    SEPARATOR("sep2"),
    ITEM("Map Features...", PUSH, 'F', nullptr, nullptr, CMD_MAP_FEATURES),   // M is Menubar
    ITEM("Show Grids", TOGGLE, 'G', nullptr, nullptr, CMD_GRID_SWITCH),
    END,
};

MenuItem gps_items[] = {
    ITEM("Start Tracking", PUSH, 'S', nullptr, nullptr, CMD_START_TRACKING),
    ITEM("Stop Tracking", PUSH, 'p', nullptr, nullptr, CMD_STOP_TRACKING),
    SEPARATOR("sep1"),
    ITEM("Monitor GPS...", PUSH, 'G', nullptr, nullptr, CMD_MONITOR_GPS),
    SEPARATOR("sep2"),
    ITEM("Track to Log...", PUSH, 'T', nullptr, nullptr, CMD_TRACK_TO_LOG),
    ITEM("Stop Tracking to Log", PUSH, 'o', nullptr, nullptr, CMD_STOP_LOG),
    ITEM("Track from Log...", PUSH, 'r', nullptr, nullptr, CMD_TRACK_FROM_LOG),
    END,
};

MenuItem help_items[] = {
    ITEM("Index", PUSH, 'I', nullptr, nullptr, CMD_HELP_INDEX),
    ITEM("Release Notes", PUSH, 'R', nullptr, nullptr, CMD_RELEASE_NOTES),
    ITEM("Credits", PUSH, 'C', nullptr, nullptr, CMD_CREDITS),
    ITEM("About", PUSH, 'A', nullptr, nullptr, CMD_ABOUT),
    END,
};

// Cascade titles and mnemonics come from the fallback resources, so none is given here.
enum { BAR_HELP = 7 };
MenuItem menubar_items[] = {
    {"file", nullptr, 0, nullptr, nullptr, nullptr, nullptr, file_items, nullptr},
    {"edit", nullptr, 0, nullptr, nullptr, nullptr, nullptr, edit_items, nullptr},
    {"search", nullptr, 0, nullptr, nullptr, nullptr, nullptr, search_items, nullptr},
    {"view", nullptr, 0, nullptr, nullptr, nullptr, nullptr, view_items, nullptr},
    {"route", nullptr, 0, nullptr, nullptr, nullptr, nullptr, route_items, nullptr},
    {"options", nullptr, 0, nullptr, nullptr, nullptr, nullptr, options_items, nullptr},
    {"gps", nullptr, 0, nullptr, nullptr, nullptr, nullptr, gps_items, nullptr},
    {"help", nullptr, 0, nullptr, nullptr, nullptr, nullptr, help_items, nullptr},
    END,
};

#undef ITEM
#undef INERT
#undef SEPARATOR
#undef END

KeySym mnemonic_keysym(char mnemonic)
{
    return static_cast<KeySym>(static_cast<unsigned char>(mnemonic));
}

void set_toggle(Widget w, Boolean on)
{
    XmToggleButtonSetState(w, on, False);
}

// The key a table item is placed by: its command's key, or its label when it has no command.
const char *item_key(const MenuItem &item)
{
    if (item.callback == CommandCallback)
        return CommandKey(static_cast<CommandId>(reinterpret_cast<intptr_t>(item.callback_data)));
    return item.label;
}

Widget create_item(Widget menu, const char *name, WidgetClass cls, char mnemonic,
                   const char *accelerator, const char *accel_text)
{
    // Mnemonic and accelerator are creation arguments: set afterwards, each one costs a query
    // of the input focus, a round trip to the server.
    Arg args[3];
    Cardinal n = 0;
    XmString text = nullptr;
    if (mnemonic) { XtSetArg(args[n], XmNmnemonic, mnemonic_keysym(mnemonic)); n++; }
    if (accelerator) {
        text = XmStringCreateLocalized(const_cast<char *>(accel_text ? accel_text : ""));
        XtSetArg(args[n], XmNaccelerator, accelerator); n++;
        XtSetArg(args[n], XmNacceleratorText, text); n++;
    }
    Widget w = XtCreateManagedWidget(name, cls, menu, args, n);
    if (text) XmStringFree(text);
    return w;
}

// The registered items that follow `after` in menu `menu_name`, and those that follow them.
void place_registered(Widget menu, const char *menu_name, const char *after,
                      std::set<const MenuEntry *> &placed)
{
    for (const MenuEntry *e : RegisteredMenuItems(menu_name, after)) {
        if (!placed.insert(e).second) continue;
        if (e->separator_before)
            XtCreateManagedWidget("sep", xmSeparatorWidgetClass, menu, nullptr, 0);
        const WidgetClass cls = e->toggle ? xmToggleButtonWidgetClass : xmPushButtonWidgetClass;
        Widget w = create_item(menu, e->label, cls, e->mnemonic, e->accelerator, e->accel_text);
        XtAddCallback(w, e->toggle ? XmNvalueChangedCallback : XmNactivateCallback,
                      MenuEntryCallback, const_cast<MenuEntry *>(e));
        if (e->widget) *e->widget = w;
        place_registered(menu, menu_name, e->key, placed);
    }
}

}  // namespace

Widget BuildMenu(Widget parent, int menu_type, const char *title, char mnemonic, MenuItem *items)
{
    Widget menu = nullptr;
    Widget cascade = nullptr;
    char *name = const_cast<char *>(title);

    switch (menu_type) {
    case MENU_BAR:
        menu = XmCreateMenuBar(parent, name, nullptr, 0);
        break;
    case MENU_PULLDOWN:
    case MENU_OPTION:
        menu = XmCreatePulldownMenu(parent, const_cast<char *>("_pulldown"), nullptr, 0);
        break;
    case MENU_POPUP:
        menu = XmCreatePopupMenu(parent, const_cast<char *>("_popup"), nullptr, 0);
        break;
    default:
        XtWarning("Invalid menu type passed to BuildMenu()");
        return nullptr;
    }

    if (menu_type == MENU_PULLDOWN) {
        // The mnemonic goes in with the creation: set afterwards, each one costs a query of
        // the input focus, a round trip to the server.
        Arg args[2];
        Cardinal n = 0;
        XtSetArg(args[n], XmNsubMenuId, menu); n++;
        if (mnemonic) { XtSetArg(args[n], XmNmnemonic, mnemonic_keysym(mnemonic)); n++; }
        cascade = XtCreateManagedWidget(name, xmCascadeButtonWidgetClass, parent, args, n);
    } else if (menu_type == MENU_OPTION) {
        Arg args[2];
        Cardinal n = 0;
        XmString label = XmStringCreateLocalized(name);
        XtSetArg(args[n], XmNsubMenuId, menu); n++;
        XtSetArg(args[n], XmNlabelString, label); n++;
        cascade = XmCreateOptionMenu(parent, name, args, n);
        XmStringFree(label);
    }

    std::set<const MenuEntry *> placed;
    for (MenuItem *item = items; item->label; ++item) {
        if (item->submenu) {
            if (menu_type == MENU_OPTION) {
                XtWarning("You can't have submenus from option menu items.");
                continue;
            }
            item->widget = BuildMenu(menu, MENU_PULLDOWN, item->label, item->mnemonic, item->submenu);
            continue;
        }
        item->widget = create_item(menu, item->label, *item->widget_class, item->mnemonic,
                                   item->accelerator, item->accel_text);
        if (item->callback) {
            const char *reason = *item->widget_class == xmToggleButtonWidgetClass
                                     ? XmNvalueChangedCallback
                                     : XmNactivateCallback;
            XtAddCallback(item->widget, reason, item->callback, item->callback_data);
        }
        if (menu_type == MENU_PULLDOWN && *item->widget_class != xmSeparatorWidgetClass)
            place_registered(menu, title, item_key(*item), placed);
    }
    if (menu_type == MENU_PULLDOWN) {
        // Items placed at the end, and those whose place the menu does not hold.
        place_registered(menu, title, nullptr, placed);
        for (const MenuEntry *e : RegisteredMenuItems(title))
            if (!placed.count(e)) place_registered(menu, title, e->after, placed);
    }

    return (menu_type == MENU_BAR || menu_type == MENU_POPUP) ? menu : cascade;
}

Widget CreateMenuBar(Widget main_w)
{
    Widget bar = BuildMenu(main_w, MENU_BAR, "menuBar", 0, menubar_items);

    if (menubar_items[BAR_HELP].widget)
        XtVaSetValues(bar, XmNmenuHelpWidget, menubar_items[BAR_HELP].widget, nullptr);
    else
        std::fprintf(stderr, "Wrong order 0\n");

    const AppResources &r = app.res;
    MenuItem *o = options_items;
    if (o[OPT_MENUBAR].widget && o[OPT_TOOLBAR].widget && o[OPT_STATUSBAR].widget &&
        o[OPT_TOOLHELP].widget && o[OPT_GRIDS].widget) {
        set_toggle(o[OPT_MENUBAR].widget, r.menubar);
        set_toggle(o[OPT_TOOLBAR].widget, r.toolbar);
        set_toggle(o[OPT_STATUSBAR].widget, r.statusbar);
        set_toggle(o[OPT_TOOLHELP].widget, r.toohelp);
        set_toggle(o[OPT_GRIDS].widget, r.grids);
    } else {
        std::fprintf(stderr, "Wrong order 1\n");
    }

    MenuItem *v = view_items;
    if (v[VIEW_INSTRUMENTS].widget && v[VIEW_DIGITAL].widget && v[VIEW_ANALOG].widget &&
        v[VIEW_LATLON].widget && v[VIEW_UTM].widget) {
        set_toggle(v[VIEW_INSTRUMENTS].widget, r.instruments);
        set_toggle(v[VIEW_DIGITAL].widget, r.speedometer);
        set_toggle(v[VIEW_ANALOG].widget, r.aspeedometer);
        set_toggle(v[VIEW_LATLON].widget, r.position);
        set_toggle(v[VIEW_UTM].widget, r.utmpos);
    } else {
        std::fprintf(stderr, "Wrong order 2\n");
    }
    return bar;
}

