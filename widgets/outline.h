// XmOutline and XmHandle: two small Motif managers that build collapsible trees.
//
// XmOutline stacks its managed children vertically, shifted right by "indentation", and can
// draw tree lines ("outline"). XmHandle lays its managed children out in one row and places
// one extra child, its "subWidget", below that row. A tree node is an XmHandle whose row
// holds an icon and a label and whose sub widget is a nested XmOutline of child nodes;
// unmanaging the nested outline collapses the node, and every enclosing manager shrinks.
#pragma once
#include <Xm/Xm.h>

#define XmNindentation "indentation"
#define XmCIndentation "Indentation"
#define XmNoutline "outline"
#define XmCOutline "Outline"
#define XmNsubWidget "subWidget"
#define XmCSubWidget "SubWidget"

extern WidgetClass xmOutlineWidgetClass;
extern WidgetClass xmHandleWidgetClass;

Widget XmCreateOutline(Widget parent, const char *name, ArgList args, Cardinal num_args);
Widget XmCreateHandle(Widget parent, const char *name, ArgList args, Cardinal num_args);
