#include "app/menu.h"

#include "app/app_state.h"
#include "app/commands.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>

namespace {

WidgetClass *const PUSH = &xmPushButtonWidgetClass;
WidgetClass *const TOGGLE = &xmToggleButtonWidgetClass;
WidgetClass *const SEP = &xmSeparatorWidgetClass;

#define ITEM(label, cls, mn, acc, acctext, cb) {label, cls, mn, acc, acctext, cb, nullptr, nullptr, nullptr}
#define SEPARATOR(name) {name, SEP, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}
#define END {nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}

MenuItem file_items[] = {
    ITEM("Open...", PUSH, 'O', "Ctrl<Key>O", "Ctrl+O", cmd_open_map),
    ITEM("Save", PUSH, 'S', "Ctrl<Key>S", "Ctrl+S", cmd_save_objects),
    ITEM("Import Markers", PUSH, 'I', nullptr, nullptr, cmd_import_markers),
    ITEM("Discard Changes", PUSH, 'D', nullptr, nullptr, cmd_discard_changes),
    SEPARATOR("sep1"),
    ITEM("Print Map", PUSH, 'P', "Ctrl<Key>P", "Ctrl+P", cmd_print_map),
    ITEM("Printer Setup...", PUSH, 'e', nullptr, nullptr, cmd_printer_setup),
    SEPARATOR("sep2"),
    ITEM("Exit", PUSH, 'x', nullptr, nullptr, cmd_exit),
    END,
};

MenuItem edit_items[] = {
    ITEM("Clear Draw Objects", PUSH, 'C', nullptr, nullptr, cmd_clear_draw_objects),
    ITEM("Clear Imported Objects", PUSH, 'I', nullptr, nullptr, cmd_clear_imported_objects),
    SEPARATOR("sep1"),
    ITEM("Calibrate Map", PUSH, 'M', nullptr, nullptr, cmd_calibrate_map),
    SEPARATOR("sep2"),
    ITEM("Preferences...", PUSH, 'P', nullptr, nullptr, cmd_preferences),
    END,
};

MenuItem search_items[] = {
    ITEM("Locate by Position", PUSH, 'L', nullptr, nullptr, cmd_locate_position),
    END,
};

enum { VIEW_INSTRUMENTS = 0, VIEW_DIGITAL = 2, VIEW_ANALOG = 3, VIEW_LATLON = 4, VIEW_UTM = 5 };
MenuItem view_items[] = {
    ITEM("Show Instruments", TOGGLE, 'I', "Ctrl<Key>I", "Ctrl+I", cmd_show_instruments),
    SEPARATOR("sep1"),
    ITEM("Digital Speedometer", TOGGLE, 'D', nullptr, nullptr, cmd_digital_speedometer),
    ITEM("Analog Speedometer", TOGGLE, 'S', nullptr, nullptr, cmd_analog_speedometer),
    ITEM("Position (Lat/Lon)", TOGGLE, 'A', nullptr, nullptr, cmd_position_latlon),
    ITEM("Position (UTM)", TOGGLE, 'C', nullptr, nullptr, cmd_position_utm),
    SEPARATOR("sep2"),
    ITEM("In 1 Mag", PUSH, 'I', nullptr, nullptr, cmd_zoom_in),
    ITEM("Out 1 Mag", PUSH, 'O', nullptr, nullptr, cmd_zoom_out),
    ITEM("Out 4 Mag", PUSH, '4', nullptr, nullptr, cmd_zoom_out4),
    END,
};

MenuItem route_items[] = {
    ITEM("Select Route...", PUSH, 'S', "Ctrl<Key>R", "Ctrl+R", cmd_select_route),
    ITEM("New Route...", PUSH, 'N', nullptr, nullptr, cmd_new_route),
    ITEM("Edit Current Route", PUSH, 'R', nullptr, nullptr, cmd_edit_route),
    ITEM("Execute Current Route", PUSH, 'E', "Ctrl<Key>E", "Ctrl+E", cmd_execute_route),
    ITEM("Save Current Route", PUSH, 'a', nullptr, nullptr, cmd_save_route),
    SEPARATOR("sep1"),
    ITEM("Clear Current Route", PUSH, 'C', nullptr, nullptr, cmd_clear_route),
    END,
};

enum { OPT_MENUBAR = 0, OPT_TOOLBAR = 1, OPT_STATUSBAR = 2, OPT_TOOLHELP = 3, OPT_GRIDS = 9 };
MenuItem options_items[] = {
    ITEM("Menubar", TOGGLE, 'M', nullptr, nullptr, cmd_menubar_switch),
    ITEM("Toolbar", TOGGLE, 'T', nullptr, nullptr, cmd_toolbar_switch),
    ITEM("Status Bar", TOGGLE, 'S', nullptr, nullptr, cmd_statusbar_switch),
    ITEM("Tool Help", TOGGLE, 'H', nullptr, nullptr, cmd_toolhelp_switch),
    SEPARATOR("sep1"),
    ITEM("Legend", PUSH, 'L', nullptr, nullptr, cmd_legend),
    ITEM("Overview Map", PUSH, 'O', nullptr, nullptr, nullptr),
    SEPARATOR("sep2"),
    ITEM("Map Features...", PUSH, 'M', nullptr, nullptr, cmd_map_features),
    ITEM("Show Grids", TOGGLE, 'G', nullptr, nullptr, cmd_grid_switch),
    END,
};

MenuItem gps_items[] = {
    ITEM("Start Tracking", PUSH, 'S', nullptr, nullptr, cmd_start_tracking),
    ITEM("Stop Tracking", PUSH, 'p', nullptr, nullptr, cmd_stop_tracking),
    SEPARATOR("sep1"),
    ITEM("Monitor GPS...", PUSH, 'G', nullptr, nullptr, cmd_monitor_gps),
    SEPARATOR("sep2"),
    ITEM("Track to Log...", PUSH, 'T', nullptr, nullptr, cmd_track_to_log),
    ITEM("Stop Tracking to Log", PUSH, 'o', nullptr, nullptr, cmd_stop_log),
    ITEM("Track from Log...", PUSH, 'r', nullptr, nullptr, cmd_track_from_log),
    END,
};

MenuItem help_items[] = {
    ITEM("Index", PUSH, 'I', nullptr, nullptr, cmd_help_index),
    ITEM("Release Notes", PUSH, 'R', nullptr, nullptr, cmd_release_notes),
    ITEM("Credits", PUSH, 'C', nullptr, nullptr, cmd_credits),
    ITEM("About", PUSH, 'A', nullptr, nullptr, cmd_about),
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
#undef SEPARATOR
#undef END

void set_mnemonic(Widget w, char mnemonic)
{
    if (mnemonic)
        XtVaSetValues(w, XmNmnemonic, static_cast<KeySym>(static_cast<unsigned char>(mnemonic)), nullptr);
}

void set_toggle(Widget w, Boolean on)
{
    XmToggleButtonSetState(w, on, False);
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
        cascade = XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, parent, XmNsubMenuId,
                                          menu, nullptr);
        set_mnemonic(cascade, mnemonic);
    } else if (menu_type == MENU_OPTION) {
        Arg args[2];
        Cardinal n = 0;
        XmString label = XmStringCreateLocalized(name);
        XtSetArg(args[n], XmNsubMenuId, menu); n++;
        XtSetArg(args[n], XmNlabelString, label); n++;
        cascade = XmCreateOptionMenu(parent, name, args, n);
        XmStringFree(label);
    }

    for (MenuItem *item = items; item->label; ++item) {
        if (item->submenu) {
            if (menu_type == MENU_OPTION) {
                XtWarning("You can't have submenus from option menu items.");
                continue;
            }
            item->widget = BuildMenu(menu, MENU_PULLDOWN, item->label, item->mnemonic, item->submenu);
            continue;
        }
        item->widget = XtVaCreateManagedWidget(item->label, *item->widget_class, menu, nullptr);
        set_mnemonic(item->widget, item->mnemonic);
        if (item->accelerator) {
            XmString text = XmStringCreateLocalized(const_cast<char *>(item->accel_text ? item->accel_text : ""));
            XtVaSetValues(item->widget, XmNaccelerator, item->accelerator, XmNacceleratorText, text,
                          nullptr);
            XmStringFree(text);
        }
        if (item->callback) {
            const char *reason = *item->widget_class == xmToggleButtonWidgetClass
                                     ? XmNvalueChangedCallback
                                     : XmNactivateCallback;
            XtAddCallback(item->widget, reason, item->callback, item->callback_data);
        }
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

