// The toolkit started on the display: what XtOpenApplication does, with the display prepared
// before the first widget is made, so that starting over a network display costs as few
// round trips as it can.
#pragma once
#include <X11/Intrinsic.h>

// Opens the display named by the command line (or $DISPLAY) and makes the application shell
// of `widget_class`. Exits with a message when the display cannot be opened.
Widget OpenToolkit(XtAppContext *context, const char *app_class, XrmOptionDescRec *options,
                   Cardinal option_count, int *argc, char **argv, String *fallback_resources,
                   WidgetClass widget_class);
