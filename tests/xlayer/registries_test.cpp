// The keyed registries, with every subsystem of the viewer registered as in the program: a
// second owner of a key is refused loudly (whatever the link order), a menu item a feature
// registers lands at the place it names, and a map type registered by name gets a number of
// its own and its kind of file.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <algorithm>

#include "app/menu.h"
#include "mapview/map_catalogue.h"
#include "mapview/map_driver.h"
#include "mapview/overlays.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/file_dialog.h"
#include "shell/menu_registry.h"
#include "shell/toolbar_registry.h"
#include "tests/testutil/testutil.h"

#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

void nothing_cmd(Widget, XtPointer) {}
void nothing() {}
void no_file(const char *) {}

TEST(Registries, ASecondOwnerOfAKeyIsRefusedAtStartUp)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    static const MapDriver another_chart{.name = "bsb"};
    struct Row {
        const char *what;
        std::function<void()> register_again;
        const char *message;
    } rows[] = {
        {"command", [] { RegisterCommand(CMD_TRACK_TO_LOG, nothing_cmd); },
         "command \"gps.track_to_log\" has a second owner"},
        {"menu item over a built-in", [] { RegisterMenuItem({.key = "file.open", .menu = "file"}); },
         "menu item \"file.open\" has a second owner"},
        {"menu item twice",
         [] {
             RegisterMenuItem({.key = "test.twice", .menu = "file"});
             RegisterMenuItem({.key = "test.twice", .menu = "view"});
         },
         "menu item \"test.twice\" has a second owner"},
        {"toolbar button over a built-in", [] { RegisterToolbarButton({.key = "view.zoom_in"}); },
         "toolbar button \"view.zoom_in\" has a second owner"},
        {"toolbar button over a feature's", [] { RegisterToolbarButton({.key = "enc.query"}); },
         "toolbar button \"enc.query\" has a second owner"},
        {"file purpose owner", [] { SetFileOwner(FILE_RECORD_LOG, no_file); },
         "file purpose \"tracklog.record\" has a second owner"},
        {"file purpose key", [] { RegisterFilePurpose("route.load", "t", "*", no_file); },
         "file purpose \"route.load\" has a second owner"},
        {"overlay order", [] { AddOverlay(kOverlayObjects, nothing); },
         "overlay \"200\" has a second owner"},
        {"built-in map type", [] { RegisterMapDriver(MAP_BSB, &another_chart); },
         "map type \"bsb\" has a second owner"},
        {"map type by name", [] { RegisterMapType("vector", &another_chart); },
         "map type \"vector\" has a second owner"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EXIT(r.register_again(), ::testing::ExitedWithCode(70), r.message);
    }
}

// The names of a menu's items, in the order the menu holds them.
std::vector<std::string> item_names(Widget menu)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::string> names;
    for (Cardinal i = 0; i < count; ++i) names.emplace_back(XtName(children[i]));
    return names;
}

bool test_item_ran = false;
void test_item_cmd(Widget, XtPointer) { test_item_ran = true; }

// Runs in a child of its own (a registration stays for the life of the process): builds the
// real menu bar with three registered items and checks where they are.
void build_with_registered_items(const std::string &display)
{
    RegisterMenuItem({.key = "test.after_markers", .menu = "file", .after = "file.import_markers",
                      .label = "After Markers", .mnemonic = 'k', .command = test_item_cmd});
    RegisterMenuItem({.key = "test.chained", .menu = "file", .after = "test.after_markers",
                      .label = "Chained", .separator_before = true});
    RegisterMenuItem({.key = "test.at_end", .menu = "gps", .after = "no.such.key",
                      .label = "At End", .toggle = true});
    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    Display *dpy = OpenToolkitDisplay(context, display, "zarn", "Zarn");
    if (!dpy) std::exit(2);
    Widget shell = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy, nullptr);
    Widget bar = CreateMenuBar(shell);
    Widget file_menu = nullptr, gps_menu = nullptr;
    for (const char *name : {"file", "gps"}) {
        Widget cascade = XtNameToWidget(bar, name);
        if (!cascade) std::exit(3);
        XtVaGetValues(cascade, XmNsubMenuId, std::strcmp(name, "file") == 0 ? &file_menu : &gps_menu,
                      nullptr);
    }
    const std::vector<std::string> want = {"Open...", "Save", "Import Markers", "After Markers", "sep",
                                           "Chained", "Discard Changes"};
    // The viewer's own features register items too (GPX follows Import Markers as well): only
    // the built-ins and this test's items count for the order.
    std::vector<std::string> file;
    for (const std::string &n : item_names(file_menu))
        if (std::find(want.begin(), want.end(), n) != want.end()) file.push_back(n);
    if (file.size() < want.size() || !std::equal(want.begin(), want.end(), file.begin())) std::exit(4);
    if (item_names(gps_menu).back() != "At End") std::exit(5);
    XtCallCallbacks(XtNameToWidget(file_menu, "After Markers"), XmNactivateCallback, nullptr);
    std::exit(test_item_ran ? 0 : 6);
}

TEST(Registries, AMenuItemLandsAtThePlaceItNames)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    GTEST_FLAG_SET(death_test_style, "fast");
    XServer x;
    EXPECT_EXIT(build_with_registered_items(x.display_name()), ::testing::ExitedWithCode(0), "");
}

bool identify_hello(std::string_view name, std::string_view head)
{
    return name.ends_with(".hello") && head.starts_with("HELLO");
}

TEST(Registries, AMapTypeRegisteredByNameIsNumberedAndKnowsItsFiles)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    auto child = [] {
        static const MapDriver hello{.name = "hello"};
        const int16_t type = RegisterMapType("hello", &hello);
        if (type < kFirstRegisteredMapType || MapTypeNamed("hello") != type) std::exit(2);
        if (&MapDriverFor(type) != &hello || MapTypeNamed("bsb") != MAP_BSB) std::exit(3);
        MapFileKind kind;
        kind.name = "hello";
        kind.type = type;
        kind.what = "a greeting (.hello)";
        kind.identify = identify_hello;
        RegisterMapFileKind(kind);
        TempDir dir;
        write_file(dir.file("map.db"), "a.hello A\n");
        write_file(dir.file("a.hello"), "HELLO world");
        write_file(dir.file("b.hello"), "not one");
        auto a = choose_map_entry(dir.path(), MapDbEntry{"A", "a.hello", 0});
        auto b = choose_map_entry(dir.path(), MapDbEntry{"B", "b.hello", 0});
        if (!a || a->type != type || !b || b->type != MAP_IMAGE) std::exit(4);
        if (startup_map_type(dir.path(), "a.hello") != type) std::exit(5);
        const std::string text = unknown_map_file_text("/m", "x");
        // Every registered kind is named (the viewer's own ones too), the description last.
        if (text.find("A map is ") == std::string::npos || text.find("a chart (.kap)") == std::string::npos ||
            text.find("a greeting (.hello)") == std::string::npos ||
            text.find(" or a map description file.") == std::string::npos)
            std::exit(6);
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
