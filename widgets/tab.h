// XmTab: a Motif manager that stacks its children as pages and shows one at a time, with a
// row of labelled tabs above the page area. Button 1 on another page's tab makes it current.
//
// Resources: valueChangedCallback (XmTabCallbackStruct), "tabFontList" (render table of the
// labels; the default label render table when unset), "resizeChildren" (true: pages take the
// page area's size; false: they are only shrunk to it), shadowThickness (2), marginWidth (3),
// marginHeight (3). Constraint of every child: "tabLabel" (compound string; the child's widget
// name is shown when unset).
#pragma once
#include <Xm/Xm.h>

#define XmNtabFontList (const_cast<char *>("tabFontList"))
#define XmCTabFontList (const_cast<char *>("TabFontList"))
#define XmNresizeChildren (const_cast<char *>("resizeChildren"))
#define XmCResizeChildren (const_cast<char *>("ResizeChildren"))
#define XmNtabLabel (const_cast<char *>("tabLabel"))
#define XmCTabLabel (const_cast<char *>("TabLabel"))

extern WidgetClass xmTabWidgetClass;

// What valueChangedCallback receives. The label is a copy, freed after the callback returns.
struct XmTabCallbackStruct {
    int reason;      // XmCR_VALUE_CHANGED
    XEvent *event;   // the button press, or none for XmTabSetCurrent
    Widget child;    // the new current page
    XmString label;  // its tab label (its widget name when it has none)
};

Widget XmCreateTab(Widget parent, const char *name, ArgList args, Cardinal num_args);

// Makes child the current page when it is a child of tab and not current already; with notify
// the valueChangedCallback is called.
void XmTabSetCurrent(Widget tab, Widget child, Boolean notify);
Widget XmTabGetCurrent(Widget tab);
