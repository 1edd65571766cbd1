#include "app/toolkit_open.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Atoms Xt and Motif intern one by one while the first window is built and shown, each a
// round trip of its own. Interned here in one go, Xlib answers them from its cache after.
const char *const kToolkitAtoms[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_CLIENT_LEADER", "WM_LOCALE_NAME",
    "WM_STATE", "WM_TAKE_FOCUS", "_MOTIF_WM_HINTS", "_MOTIF_WM_INFO", "_MOTIF_WM_MESSAGES",
    "_MOTIF_BINDINGS", "_MOTIF_DEFAULT_BINDINGS", "_MOTIF_DRAG_WINDOW", "_MOTIF_DRAG_ATOMS",
    "_MOTIF_DRAG_TARGETS", "_MOTIF_DRAG_RECEIVER_INFO", "_MOTIF_ATOM_0",
    "_MOTIF_COMPOUND_STRING", "COMPOUND_TEXT", "TEXT", "UTF8_STRING", "STRING", "TARGETS",
    "CLIPBOARD", "CHARSET_REGISTRY", "CHARSET_ENCODING", "ISO8859", "ISO10646",
};

// Resources of ours that keep the toolkit from work this program has no use for:
// - the read-only status fields take no drops: the first drop site makes Motif set up the
//   display's drag-and-drop tables (a second connection and some fifteen round trips);
// - no desktop colour server is asked for a palette (a selection owner query and atoms).
const char *const kToolkitResources[] = {
    "*statusbar*dropSiteActivity: drop_site_ignore",
    "*useColorObj: False",
};

}  // namespace

Widget OpenToolkit(XtAppContext *context, const char *app_class, XrmOptionDescRec *options,
                   Cardinal option_count, int *argc, char **argv, String *fallback_resources,
                   WidgetClass widget_class)
{
    XtToolkitInitialize();
    *context = XtCreateApplicationContext();
    XtAppSetFallbackResources(*context, fallback_resources);
    // The shell records the command line as given, before Xt takes its options out.
    const int given_argc = *argc;
    static std::vector<char *> given_argv;
    given_argv.assign(argv, argv + given_argc + 1);
    Display *dpy = XtOpenDisplay(*context, nullptr, nullptr, app_class, options, option_count,
                                 argc, argv);
    if (!dpy) {
        std::fprintf(stderr, "Error: Can't open display: %s\n", XDisplayName(nullptr));
        std::exit(1);
    }
    std::vector<std::string> names(std::begin(kToolkitAtoms), std::end(kToolkitAtoms));
    // Motif's desktop palette name of each screen, interned whether or not a colour server is
    // asked.
    for (int s = 0; s < ScreenCount(dpy); ++s) names.push_back("Customize Data:" + std::to_string(s));
    std::vector<char *> name_list;
    for (std::string &name : names) name_list.push_back(name.data());
    std::vector<Atom> atoms(names.size());
    XInternAtoms(dpy, name_list.data(), int(name_list.size()), False, atoms.data());
    XrmDatabase db = XtDatabase(dpy);
    for (const char *line : kToolkitResources) XrmPutLineResource(&db, line);

    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XtNscreen, DefaultScreenOfDisplay(dpy)); n++;
    XtSetArg(args[n], XtNargc, given_argc); n++;
    XtSetArg(args[n], XtNargv, given_argv.data()); n++;
    return XtAppCreateShell(nullptr, app_class, widget_class, dpy, args, n);
}
