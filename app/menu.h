// Menus built from static tables, and the main window's menu bar.
#pragma once
#include <X11/Intrinsic.h>

// One entry of a menu table; a table ends with an entry whose label is null.
struct MenuItem {
    const char *label;           // widget name, also the shown label
    WidgetClass *widget_class;   // push button, toggle button or separator
    char mnemonic;               // 0 = none
    const char *accelerator;     // e.g. "Ctrl<Key>O", or null
    const char *accel_text;      // e.g. "Ctrl+O", shown only with an accelerator
    XtCallbackProc callback;     // activate (push) or value changed (toggle); null = none
    XtPointer callback_data;
    MenuItem *submenu;           // items of a pull-down, or null
    Widget widget;               // filled in when the item is created
};

enum MenuType { MENU_BAR = 1, MENU_PULLDOWN = 2, MENU_POPUP = 3, MENU_OPTION = 4 };

// Returns the menu (menu bar, pop-up) or the cascade button (pull-down, option menu).
// An invalid type gives a toolkit warning and null.
Widget BuildMenu(Widget parent, int menu_type, const char *title, char mnemonic, MenuItem *items);

// Builds "menuBar" under `main_w`, puts Help at its right end and sets the toggles from
// the switches. Returns the (unmanaged) menu bar.
Widget CreateMenuBar(Widget main_w);

