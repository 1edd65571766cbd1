// The viewer's application shell as a user meets it: the main window on first run, the
// layout kept between runs, the toolbar and colour switches, the keyboard shortcuts, tool
// help in the status bar, the Help menu's place, the fatal map-directory message, and the
// splash and About windows. Each test runs the real program on its own Xvfb.
#include "base/data_dir.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include <X11/Xlib.h>   // after gtest: its macros clash with gtest's names

using namespace zarn::test;
namespace fs = std::filesystem;

namespace {

const std::string kTitleNone = "Kelvor Map Viewer - [none]";

// The status text of a missing file, as strerror gives it.
const std::string kNoSuchFile = "No such file or directory";

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb"))
            GTEST_SKIP() << "needs Xvfb (package xvfb)";
        x = std::make_unique<XServer>();
    }

    void TearDown() override
    {
        if (HasFailure() && x) {
            const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(info->test_suite_name()) + "." + info->name();
            for (char &c : name)
                if (c == '/')
                    c = '_';
            std::string dir = std::string(ZARN_BINARY_DIR) + "/tests/shots";
            fs::create_directories(dir);
            std::string path = dir + "/" + name + ".png";
            x->capture_screen().save_png(path);
            std::fprintf(stderr, "screenshot of the failure: %s\n", path.c_str());
        }
    }

    // Starts the viewer and waits for its main window.
    Viewer &start(Viewer::Options o = {})
    {
        v = std::make_unique<Viewer>(*x, std::move(o));
        main = v->wait_main_window();
        return *v;
    }

    // Starts the viewer and waits until it runs its loop with the first map open (the
    // title names the map), so that input reaches a main window that is ready for it; a
    // start-up splash is clicked away (it sits over the main window).
    Viewer &start_ready(Viewer::Options o = {})
    {
        const bool world = o.world_map && !o.profile_text;
        start(std::move(o));
        if (!main)
            return *v;
        dismiss_splash();
        if (world) {
            EXPECT_TRUE(wait_until([&] {
                return x->title(main) == std::string("Kelvor Map Viewer - [") + Viewer::kWorldTitle + "]";
            })) << "the first map did not open: " << x->title(main);
        }
        return *v;
    }

    void dismiss_splash()
    {
        XWindow s = x->find_by_instance("splash");
        if (!s)
            return;
        Rect r = x->geometry(s);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        EXPECT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
    }

    // Root rectangle of a named widget of the main window's program (empty when absent).
    Rect widget(const std::string &name)
    {
        XWindow w = v->widget_window(name, true);
        return w ? x->geometry(w) : Rect{};
    }

    // Opens a menu of the menu bar by clicking its title, as a user does, and finds the
    // item with this label in it: the menu window and the item's box inside it.
    ::testing::AssertionResult post_menu(const std::string &cascade, const std::string &item,
                                         XWindow &menu, Rect &at)
    {
        Rect c = widget(cascade);
        if (c.width == 0)
            return ::testing::AssertionFailure() << "no menu bar entry " << cascade;
        // The pull-down is an override-redirect window that was not shown before.
        std::set<XWindow> before;
        for (XWindow w : x->top_levels())
            if (x->viewable(w))
                before.insert(w);
        x->click(c.x + c.width / 2, c.y + c.height / 2);
        menu = x->wait_window_if(
            [&](XWindow w) { return x->override_redirect(w) && !before.count(w); },
            milliseconds(10000));
        if (!menu)
            return ::testing::AssertionFailure() << "menu " << cascade << " not shown";
        std::optional<Rect> found;
        if (!wait_until([&] { return (found = x->find_text(x->capture(menu), item)).has_value(); },
                        milliseconds(10000)))
            return ::testing::AssertionFailure() << "no item \"" << item << "\" in " << cascade;
        at = *found;
        return ::testing::AssertionSuccess();
    }

    // Clicks a menu item.
    ::testing::AssertionResult choose(const std::string &cascade, const std::string &item)
    {
        XWindow menu = 0;
        Rect at;
        if (auto r = post_menu(cascade, item, menu, at); !r)
            return r;
        Rect m = x->geometry(menu);
        x->click(m.x + at.x + at.width / 2, m.y + at.y + at.height / 2);
        if (!wait_until([&] { return !x->viewable(menu); }, milliseconds(10000)))
            return ::testing::AssertionFailure() << "menu " << cascade << " stays after the click";
        return ::testing::AssertionSuccess();
    }

    // The picture of a menu item's row (a toggle's indicator included), menu closed again.
    std::optional<Image> menu_row(const std::string &cascade, const std::string &item)
    {
        XWindow menu = 0;
        Rect at;
        if (!post_menu(cascade, item, menu, at))
            return std::nullopt;
        // Drawn in parts (label, indicator, shortcut): wait for the row to stop changing.
        Rect m = x->geometry(menu);
        const Rect r{m.x, m.y + at.y - 4, m.width, at.height + 8};
        Image row = x->capture(r);
        int calm = 0;
        wait_until(
            [&] {
                Image now = x->capture(r);
                calm = now == row ? calm + 1 : 0;
                row = std::move(now);
                return calm >= 3;
            },
            milliseconds(10000), milliseconds(50));
        x->key("Escape");
        if (!wait_until([&] { return !x->viewable(menu); }, milliseconds(10000)))
            return std::nullopt;
        return row;
    }

    // Finds every line of text in a window, waiting for them to be drawn.
    ::testing::AssertionResult shows_lines(XWindow w, const std::vector<std::string> &lines)
    {
        std::vector<std::string> missing;
        wait_until([&] {
            missing.clear();
            Image shot = x->capture(w);
            for (const auto &l : lines)
                if (!x->find_text(shot, l))
                    missing.push_back(l);
            return missing.empty();
        });
        if (missing.empty())
            return ::testing::AssertionSuccess();
        auto r = ::testing::AssertionFailure() << "not shown:";
        for (const auto &l : missing)
            r << " \"" << l << "\"";
        return r;
    }

    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> v;
    XWindow main = 0;
};

Rect outer(XServer &x, XWindow w)
{
    Rect g = x.geometry(w);
    int b = x.border_width(w);
    return {g.x - b, g.y - b, g.width, g.height};
}

bool crlf_only(const std::string &text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    return !text.empty() && text.back() == '\n';
}

}  // namespace

// ---------------------------------------------------------------------------------------
// First run, layout and shutdown

TEST_F(ShellTest, FirstRunWithoutProfileShowsTheDefaultWindow)
{
    Viewer::Options o;
    o.write_profile = false;
    o.make_maps = false;
    start(o);
    ASSERT_NE(main, 0u) << "no main window";
    // Without a profile the map directory is the installation's; where the default world
    // map is installed, it opens and names the window.
    const std::string install_maps = DataDir() + "/maps";
    if (file_exists(install_maps + "/world.des")) {
        EXPECT_TRUE(wait_until([&] { return x->title(main) == "Kelvor Map Viewer - [World]"; }))
            << x->title(main);
    } else {
        EXPECT_EQ(x->title(main), kTitleNone);
    }
    EXPECT_EQ(outer(*x, main), (Rect{0, 0, 600, 400}));

    if (!file_exists(install_maps + "/map.db")) {
        // Not installed here: the fatal message names the missing directory, and nothing
        // is left to quit normally.
        XWindow err = x->wait_window("Error");
        ASSERT_NE(err, 0u);
        EXPECT_TRUE(shows_lines(err, {"There is a problem with your map directory",
                                      install_maps}));
        GTEST_SKIP() << "profile creation on quit needs an installed map directory at "
                     << install_maps;
    }
    auto st = v->close();
    ASSERT_TRUE(st.has_value()) << "still running after the close request";
    EXPECT_EQ(st->code, 0) << *st;
    ASSERT_TRUE(v->profile_exists()) << "no profile written on quit";
    EXPECT_EQ(v->profile_value("Layout", "main"), "600x400+0+0");
}

TEST_F(ShellTest, CloseRequestSavesTheLayoutAndTheNextStartUsesIt)
{
    start_ready();
    ASSERT_NE(main, 0u) << "no main window";
    EXPECT_EQ(outer(*x, main), (Rect{0, 0, 600, 400}));

    // The user moves and resizes the window, then closes it.
    const Rect placed{30, 20, 640, 420};
    x->move_resize(main, placed);
    ASSERT_TRUE(wait_until([&] { return outer(*x, main) == placed; })) << outer(*x, main);
    auto st = v->close();
    ASSERT_TRUE(st.has_value()) << "still running after the close request";
    EXPECT_TRUE(st->exited);
    EXPECT_EQ(st->code, 0) << *st;
    const std::string profile = v->profile();
    EXPECT_EQ(profile_lookup(profile, "Layout", "main"), "640x420+30+20") << profile;
    EXPECT_TRUE(crlf_only(profile)) << "profile lines must end in CR LF:\n" << profile;

    // The next start, with that profile, comes up where the window was left.
    std::unique_ptr<Viewer> first = std::move(v);   // keeps its maps directory alive
    Viewer::Options again;
    again.profile_text = profile;
    start(again);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(outer(*x, main), placed);
    dismiss_splash();
    st = v->close();
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->code, 0) << *st;
    EXPECT_EQ(v->profile_value("Layout", "main"), "640x420+30+20");
}

// -geometry on the command line places the main window, over the profile's place.
TEST_F(ShellTest, TheGeometryOptionWinsOverTheProfilesPlace)
{
    Viewer::Options o;
    o.sections = "[Layout]\r\nmain=600x400+0+0\r\n";
    o.args = {"-geometry", "700x450+40+30"};
    start(o);
    ASSERT_NE(main, 0u) << "no main window";
    EXPECT_TRUE(wait_until([&] { return outer(*x, main) == Rect{40, 30, 700, 450}; })) << outer(*x, main);
}

TEST_F(ShellTest, FileExitSavesTheLayoutAndTheInstrumentSwitchesAndEndsWithStatusZero)
{
    start_ready();
    ASSERT_NE(main, 0u);
    const Rect placed{40, 30, 620, 410};
    x->move_resize(main, placed);
    ASSERT_TRUE(wait_until([&] { return outer(*x, main) == placed; })) << outer(*x, main);
    ASSERT_TRUE(choose("file", "Exit"));
    auto st = v->wait_exit();
    ASSERT_TRUE(st.has_value()) << "still running after File, Exit";
    EXPECT_TRUE(st->exited);
    EXPECT_EQ(st->code, 0) << *st;
    const std::string profile = v->profile();
    EXPECT_EQ(profile_lookup(profile, "Layout", "main"), "620x410+40+30") << profile;
    EXPECT_TRUE(crlf_only(profile)) << profile;
    // The instrument switches as they stood, their defaults here.
    const std::pair<const char *, const char *> switches[] = {
        {"instruments", "off"}, {"speedometer", "on"}, {"analog_speedometer", "on"},
        {"digiposition", "on"}, {"utmposition", "off"}};
    for (const auto &[key, value] : switches)
        EXPECT_EQ(profile_lookup(profile, "General", key), value) << key;
}

// ---------------------------------------------------------------------------------------
// Toolbar switch and colour scheme

struct BarCase {
    const char *label;
    const char *key;      // [General] switch
    const char *widget;   // the bar's widget name
    const char *item;     // its Options toggle
    bool top;             // the bar sits above the map area (else below it)
};
void PrintTo(const BarCase &c, std::ostream *os) { *os << c.label; }

class BarSwitch : public ShellTest, public ::testing::WithParamInterface<BarCase> {
protected:
    // The map area reaches the work area's edge on the bar's side.
    bool map_reaches_edge()
    {
        Rect work = widget("work_area"), draw = widget("draw_w");
        return draw.width > 0 &&
               (GetParam().top ? draw.y == work.y : draw.bottom() == work.bottom());
    }
    bool bar_shown()
    {
        XWindow b = v->widget_window(GetParam().widget, true);
        return b && x->viewable(b);
    }
};

TEST_P(BarSwitch, OffGivesTheMapAreaTheEdgeAndTheOptionsToggleSwitchesAndWritesAtOnce)
{
    const BarCase &c = GetParam();
    Viewer::Options o;
    o.general = {std::string(c.key) + "=off"};
    start_ready(o);
    ASSERT_NE(main, 0u);
    ASSERT_GT(widget("work_area").width, 0) << "no work_area";
    ASSERT_GT(widget("draw_w").width, 0) << "no draw_w";
    EXPECT_TRUE(map_reaches_edge()) << "map area " << widget("draw_w") << ", work area "
                                    << widget("work_area");
    EXPECT_FALSE(bar_shown()) << c.widget << " shown although switched off";

    ASSERT_TRUE(choose("options", c.item));
    ASSERT_TRUE(wait_until([&] { return bar_shown(); })) << c.widget << " did not come back";
    const Rect work = widget("work_area"), bar = widget(c.widget);
    if (c.top) {
        EXPECT_EQ(bar.y, work.y);
        EXPECT_EQ(bar.height, 34);
        EXPECT_TRUE(wait_until([&] { return widget("draw_w").y >= bar.bottom(); }))
            << "map area " << widget("draw_w") << " not below the bar " << bar;
    } else {
        EXPECT_EQ(bar.bottom(), work.bottom());
        EXPECT_TRUE(wait_until([&] { return widget("draw_w").bottom() <= bar.y; }))
            << "map area " << widget("draw_w") << " not above the bar " << bar;
    }
    // Written at once, not at quit.
    EXPECT_TRUE(wait_until([&] { return v->profile_value("General", c.key) == "on"; }))
        << v->profile();
    EXPECT_TRUE(v->running());

    // And off again.
    ASSERT_TRUE(choose("options", c.item));
    EXPECT_TRUE(wait_until([&] { return !bar_shown() && map_reaches_edge(); }))
        << "map area " << widget("draw_w") << ", work area " << widget("work_area");
    EXPECT_TRUE(wait_until([&] { return v->profile_value("General", c.key) == "off"; }))
        << v->profile();
}

INSTANTIATE_TEST_SUITE_P(
    Shell, BarSwitch,
    ::testing::Values(BarCase{"toolbar", "toolbar", "toolbar", "Toolbar", true},
                      BarCase{"statusbar", "statusbar", "statusbar", "Status Bar", false}),
    [](const auto &info) { return std::string(info.param.label); });

// The Options toggles without a bar of their own: each writes its [General] key at once.
struct SwitchCase {
    const char *label;
    const char *item;   // the Options toggle
    const char *key;    // its [General] key
};
void PrintTo(const SwitchCase &c, std::ostream *os) { *os << c.label; }

class OptionSwitch : public ShellTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(OptionSwitch, WritesItsKeyAtOnce)
{
    const SwitchCase &c = GetParam();
    start_ready();
    ASSERT_NE(main, 0u);
    EXPECT_EQ(v->profile_value("General", c.key), std::nullopt);
    ASSERT_TRUE(choose("options", c.item));
    EXPECT_TRUE(wait_until([&] { return v->profile_value("General", c.key) == "on"; }))
        << v->profile();
    ASSERT_TRUE(choose("options", c.item));
    EXPECT_TRUE(wait_until([&] { return v->profile_value("General", c.key) == "off"; }))
        << v->profile();
    EXPECT_TRUE(v->running());
}

INSTANTIATE_TEST_SUITE_P(Shell, OptionSwitch,
                         ::testing::Values(SwitchCase{"tool_help", "Tool Help", "toolhelp"},
                                           SwitchCase{"show_grids", "Show Grids", "grid"}),
                         [](const auto &info) { return std::string(info.param.label); });

struct SchemeCase {
    const char *label;
    std::vector<std::string> general;
    uint32_t background, other;
};
void PrintTo(const SchemeCase &c, std::ostream *os) { *os << c.label; }


class ColourScheme : public ShellTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ColourScheme, BackgroundOfWidgetsWithoutTheirOwn)
{
    Viewer::Options o;
    o.general = GetParam().general;
    start_ready(o);
    ASSERT_NE(main, 0u);
    const Rgb want = Rgb::hex(GetParam().background), other = Rgb::hex(GetParam().other);
    for (const char *name : {"menuBar", "toolbar", "statusbar"}) {
        Rect r = widget(name);
        ASSERT_GT(r.width, 0) << name;
        Image shot = x->capture(r);
        size_t n = shot.count(want);
        EXPECT_GT(n * 2, size_t(r.width) * r.height)
            << name << ": less than half its pixels are " << want;
    }
    // Bars without pictures show nothing of the other scheme (toolbar images may hold any
    // colour).
    for (const char *name : {"menuBar", "statusbar"})
        EXPECT_EQ(x->capture(widget(name)).count(other), 0u)
            << name << ": the other scheme's " << other << " shows";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ColourScheme,
    ::testing::Values(SchemeCase{"default", {}, 0xc3c3c3, 0xbda69c},
                      SchemeCase{"nicecol_on", {"nicecol=on"}, 0xc3c3c3, 0xbda69c},
                      SchemeCase{"nicecol_off", {"nicecol=off"}, 0xbda69c, 0xc3c3c3}),
    [](const auto &info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------
// Keyboard shortcuts run the same command as their menu items

namespace {

// What a command visibly did since the baseline: bells, new windows, files written.
struct Effect {
    int bells = 0;
    std::vector<std::string> windows;   // "title (instance)"
    std::vector<std::string> files;     // changed or new, relative to HOME
    bool empty() const { return bells == 0 && windows.empty() && files.empty(); }
    friend bool operator==(const Effect &, const Effect &) = default;
};

std::ostream &operator<<(std::ostream &os, const Effect &e)
{
    os << "{bells " << e.bells << "; windows";
    for (const auto &w : e.windows)
        os << " [" << w << "]";
    os << "; files";
    for (const auto &f : e.files)
        os << " " << f;
    return os << "}";
}

class EffectProbe {
public:
    EffectProbe(XServer &x, Viewer &v) : x_(x), v_(v)
    {
        bells_ = x.bells();
        for (XWindow w : x.top_levels())
            if (x.viewable(w))
                seen_.insert(w);
        stamps_ = stamps();
    }

    Effect now()
    {
        Effect e;
        e.bells = x_.bells() - bells_;
        for (XWindow w : x_.top_levels())
            if (!seen_.count(w) && x_.viewable(w) && !x_.override_redirect(w))
                e.windows.push_back(x_.title(w) + " (" + x_.instance_name(w) + ")");
        std::sort(e.windows.begin(), e.windows.end());
        for (const auto &[path, stamp] : stamps()) {
            auto it = stamps_.find(path);
            if (it == stamps_.end() || it->second != stamp)
                e.files.push_back(path);
        }
        return e;
    }

    // Waits until something happened and then until it stops changing.
    Effect settle(milliseconds timeout = kWaitTimeout)
    {
        wait_until([&] { return !now().empty(); }, timeout);
        Effect last = now();
        int calm = 0;
        wait_until(
            [&] {
                Effect e = now();
                calm = e == last ? calm + 1 : 0;
                last = e;
                return calm >= 5;
            },
            milliseconds(10000), milliseconds(100));
        return last;
    }

private:
    // Size and modification time of every file under HOME but the viewer's log and the
    // profile (which start-up itself may flush at any moment, e.g. the map history).
    std::map<std::string, std::string> stamps() const
    {
        std::map<std::string, std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(v_.home(), ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec || !it->is_regular_file(ec))
                continue;
            std::string rel = fs::relative(it->path(), v_.home(), ec).string();
            // The profile (and the temporary file it is saved through) is not an effect.
            if (rel == "viewer.log" || rel.rfind("zarn.ini", 0) == 0)
                continue;
            struct stat st {};
            if (::stat(it->path().c_str(), &st) == 0)
                out[rel] = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) +
                           "." + std::to_string(st.st_mtim.tv_nsec);
        }
        return out;
    }

    XServer &x_;
    Viewer &v_;
    int bells_ = 0;
    std::set<XWindow> seen_;
    std::map<std::string, std::string> stamps_;
};

struct ShortcutCase {
    const char *label;
    const char *keys;
    const char *menu;
    const char *item;
    bool toggle;   // a toggle item: its indicator in the menu shows the command ran
};
void PrintTo(const ShortcutCase &c, std::ostream *os) { *os << c.label; }


}  // namespace

class Shortcut : public ShellTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcut, RunsTheSameCommandAsTheMenuItem)
{
    const ShortcutCase &c = GetParam();

    start_ready();
    ASSERT_NE(main, 0u);
    std::optional<Image> row_before;
    if (c.toggle) {
        row_before = menu_row(c.menu, c.item);
        ASSERT_TRUE(row_before) << "cannot read the item " << c.item;
    }
    EffectProbe by_key(*x, *v);
    x->point_into(main);
    x->key(c.keys);
    Effect key_effect = by_key.settle(c.toggle ? milliseconds(3000) : kWaitTimeout);
    std::optional<Image> row_by_key;
    if (c.toggle) {
        row_by_key = menu_row(c.menu, c.item);
        ASSERT_TRUE(row_by_key);
        EXPECT_FALSE(*row_by_key == *row_before) << c.keys << " did not switch " << c.item;
    } else {
        EXPECT_FALSE(key_effect.empty()) << c.keys << " did nothing: no bell, window or file";
    }
    auto st = v->close();
    if (!st)
        v->process().terminate();

    // A fresh viewer, the same command from the menu.
    v.reset();
    start_ready();
    ASSERT_NE(main, 0u);
    EffectProbe by_menu(*x, *v);
    ASSERT_TRUE(choose(c.menu, c.item));
    Effect menu_effect;
    wait_until([&] { return (menu_effect = by_menu.now()) == key_effect; });
    menu_effect = by_menu.settle(c.toggle ? milliseconds(3000) : kWaitTimeout);
    EXPECT_EQ(key_effect, menu_effect) << c.keys << " versus " << c.menu << " / " << c.item;
    if (c.toggle) {
        std::optional<Image> row_by_menu = menu_row(c.menu, c.item);
        ASSERT_TRUE(row_by_menu);
        if (!(*row_by_menu == *row_by_key)) {
            const std::string base = std::string(ZARN_BINARY_DIR) + "/tests/shots/" + c.label;
            fs::create_directories(fs::path(base).parent_path());
            row_by_key->save_png(base + "-row-by-key.png");
            row_by_menu->save_png(base + "-row-by-menu.png");
            ADD_FAILURE() << "the item looks different after " << c.keys << " than after the "
                          << "menu item; rows saved as " << base << "-row-by-*.png";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Shortcut,
    ::testing::Values(ShortcutCase{"ctrl_o", "ctrl+o", "file", "Open...", false},
                      ShortcutCase{"ctrl_s", "ctrl+s", "file", "Save", false},
                      ShortcutCase{"ctrl_p", "ctrl+p", "file", "Print Map", false},
                      ShortcutCase{"ctrl_i", "ctrl+i", "view", "Show Instruments", true},
                      ShortcutCase{"ctrl_r", "ctrl+r", "route", "Select Route...", false},
                      ShortcutCase{"ctrl_e", "ctrl+e", "route", "Execute Current Route", false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ShellTest, ShowOverviewOnlyRingsTheBellAndOverviewMapDoesNothing)
{
    start_ready();
    ASSERT_NE(main, 0u);
    const WidgetTree &tree = v->widgets(true);
    const WidgetInfo *toolbar = tree.find("toolbar");
    ASSERT_NE(toolbar, nullptr);
    std::vector<const WidgetInfo *> tools;
    for (const WidgetInfo *w : tree.children(*toolbar))
        if (w->name == "tool")
            tools.push_back(w);
    ASSERT_EQ(tools.size(), 12u);
    const Rect overview = x->geometry(tools[7]->window);   // the eighth shown button

    EffectProbe button(*x, *v);
    x->click(overview.x + overview.width / 2, overview.y + overview.height / 2);
    Effect e = button.settle();
    EXPECT_EQ(e, (Effect{1, {}, {}})) << "Show Overview";

    EffectProbe item(*x, *v);
    ASSERT_TRUE(choose("options", "Overview Map"));
    // The button again, which rings once: the viewer handles its click after the menu item,
    // so once that bell is heard the item has done all it does at once, and it must have
    // added nothing to the one bell.
    x->click(overview.x + overview.width / 2, overview.y + overview.height / 2);
    e = item.settle();
    EXPECT_EQ(e, (Effect{1, {}, {}})) << "Overview Map did something of its own";
}

// ---------------------------------------------------------------------------------------
// Tool help in the status bar, and the Help menu's place

TEST_F(ShellTest, RestingOnZoomInShowsItsTextInTheStatusFieldAndLeavingClearsIt)
{
    start_ready();
    ASSERT_NE(main, 0u);
    const WidgetTree &tree = v->widgets(true);
    const WidgetInfo *toolbar = tree.find("toolbar");
    ASSERT_NE(toolbar, nullptr);
    std::vector<const WidgetInfo *> tools;
    for (const WidgetInfo *w : tree.children(*toolbar))
        if (w->name == "tool")
            tools.push_back(w);
    ASSERT_EQ(tools.size(), 12u) << "toolbar buttons";
    const Rect bar = x->geometry(toolbar->window);
    // The twelve shown buttons, 28 pixels apart from x = 6, 3 pixels below the bar's top;
    // a button a feature registered takes a place among them as well.
    std::vector<int> places;
    for (const WidgetInfo *w : tree.children(*toolbar))
        if (w->name != "tipl") places.push_back(x->geometry(w->window).x - bar.x);
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], 6 + 28 * int(i)) << "place " << i;
    for (size_t i = 0; i < tools.size(); ++i) {
        const Rect b = x->geometry(tools[i]->window);
        EXPECT_EQ(b.y - bar.y, 3) << "button " << i;
    }
    const Rect zoom_in = x->geometry(tools[8]->window);   // the ninth shown button
    const Rect text_1 = widget("text_1");
    ASSERT_GT(text_1.width, 0) << "no text_1";
    // The field's inside, without its shadow.
    const Rect inside{text_1.x + 2, text_1.y + 2, text_1.width - 4, text_1.height - 4};

    // Rest on an empty part of the toolbar first: no text there.
    const int idle_x = bar.right() - 20, idle_y = bar.y + bar.height / 2;
    x->move(idle_x, idle_y);
    ASSERT_FALSE(x->find_text(x->capture(text_1), "Zoom In"));

    auto t0 = std::chrono::steady_clock::now();
    x->move(zoom_in.x + zoom_in.width / 2, zoom_in.y + zoom_in.height / 2);
    ASSERT_TRUE(wait_until([&] { return x->find_text(x->capture(text_1), "Zoom In").has_value(); }))
        << "\"Zoom In\" not shown in text_1";
    auto shown_after = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(shown_after, milliseconds(540)) << "shown before the pointer rested 550 ms";

    x->move(idle_x, idle_y);
    EXPECT_TRUE(wait_until([&] { return x->capture(inside).dark_pixels() == 0; }))
        << "text_1 not cleared after leaving the button";
}

TEST_F(ShellTest, WithToolHelpOnTheTipPopsUpAndAClickDismissesItUntilTheNextEnter)
{
    Viewer::Options o;
    o.general = {"toolhelp=on"};
    // No delay: a tip timer is then due as soon as it is started, and Xt runs due timers
    // before it reads the next event, so a tip that is not there when the viewer answers a
    // later request never comes.
    o.args = {"-xrm", "*toolHelpDelay: 0"};
    start_ready(o);
    ASSERT_NE(main, 0u);
    const WidgetTree &tree = v->widgets(true);
    const WidgetInfo *toolbar = tree.find("toolbar");
    ASSERT_NE(toolbar, nullptr);
    std::vector<const WidgetInfo *> tools;
    for (const WidgetInfo *w : tree.children(*toolbar))
        if (w->name == "tool")
            tools.push_back(w);
    ASSERT_EQ(tools.size(), 12u);
    const Rect bar = x->geometry(toolbar->window);
    const Rect zoom_in = x->geometry(tools[8]->window);
    const int idle_x = bar.right() - 20, idle_y = bar.y + bar.height / 2;
    auto tip_window = [&]() -> XWindow {
        const WidgetInfo *t = v->widgets(true).find("tipl");
        return t && t->window > 2 && x->viewable(t->window) ? t->window : 0;
    };

    x->move(idle_x, idle_y);
    x->move(zoom_in.x + zoom_in.width / 2, zoom_in.y + zoom_in.height / 2);
    XWindow tip = 0;
    ASSERT_TRUE(wait_until([&] { return (tip = tip_window()) != 0; })) << "no tip label";
    EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(tip), "Zoom In").has_value(); }))
        << "the tip does not say \"Zoom In\"";
    const Image tip_shot = x->capture(tip);
    EXPECT_GT(tip_shot.count(Rgb::hex(0xffffc0)) * 2, size_t(tip_shot.width()) * tip_shot.height())
        << "the tip is not pale yellow";
    // Placed 10 right of and 60 below the button's place in the toolbar, in its parent.
    const WidgetInfo *tw = v->widgets().find("tipl");
    ASSERT_NE(tw, nullptr);
    ASSERT_GE(tw->parent, 0);
    const Rect parent = x->geometry(v->widgets().nodes[size_t(tw->parent)].window);
    const Rect t = outer(*x, tip);
    EXPECT_EQ(t.x - parent.x, zoom_in.x - bar.x + 10);
    EXPECT_EQ(t.y - parent.y, zoom_in.y - bar.y + 60);
    // The status field stays free of the text.
    EXPECT_FALSE(x->find_text(x->capture(widget("text_1")), "Zoom In"));

    // A click hides the tip; resting on the button afterwards shows none.
    x->press(1);
    x->release(1);
    EXPECT_TRUE(wait_until([&] { return tip_window() == 0; })) << "tip stays after the click";
    x->move(zoom_in.x + zoom_in.width / 2 + 2, zoom_in.y + zoom_in.height / 2 + 1);
    // The motion is queued to the viewer before the widget-tree request that tip_window sends.
    EXPECT_EQ(tip_window(), 0u) << "a new tip without leaving the button";

    // Leaving and coming back shows it again.
    x->move(idle_x, idle_y);
    x->move(zoom_in.x + zoom_in.width / 2, zoom_in.y + zoom_in.height / 2);
    EXPECT_TRUE(wait_until([&] { return tip_window() != 0; })) << "no tip after re-entering";
}

TEST_F(ShellTest, HelpMenuSitsAtTheRightEndOfTheMenuBar)
{
    start_ready();
    ASSERT_NE(main, 0u);
    const Rect bar = widget("menuBar");
    const Rect help = widget("help");
    ASSERT_GT(bar.width, 0);
    ASSERT_GT(help.width, 0) << "no help cascade";
    EXPECT_LE(bar.right() - help.right(), 10) << "menu bar " << bar << ", Help " << help;
    int rightmost_other = 0;
    for (const char *name : {"file", "edit", "search", "view", "route", "options", "gps"}) {
        Rect r = widget(name);
        ASSERT_GT(r.width, 0) << name;
        rightmost_other = std::max(rightmost_other, r.right());
    }
    // A gap between the others and Help: Help does not merely follow them.
    EXPECT_GT(help.x - rightmost_other, 100);
    EXPECT_TRUE(x->find_text(x->capture(help), "Help"));
}

// ---------------------------------------------------------------------------------------
// A broken map directory ends the program after the fatal message

struct FatalCase {
    const char *label;
    // Makes the broken map directory under HOME and returns its path.
    std::string (*make)(const std::string &home);
    // The message lines, with %s for the map directory.
    std::vector<std::string> lines;
};
void PrintTo(const FatalCase &c, std::ostream *os) { *os << c.label; }


namespace {

std::string fill(const std::string &line, const std::string &dir)
{
    std::string out = line;
    size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, dir);
    return out;
}

}  // namespace

class FatalMapDirectory : public ShellTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalMapDirectory, ShowsTheFatalTextAndOkEndsWithStatusOne)
{
    const FatalCase &c = GetParam();
    Viewer::Options o;
    o.make_maps = false;
    o.write_profile = false;   // written below, once HOME is known
    std::string dir;
    o.prepare = [&](const std::string &home) {
        dir = c.make(home);
        write_file(home + "/zarn.ini", make_profile(dir, {}, ""));
    };
    start(o);
    XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no fatal dialog; viewer output:\n" << v->output();
    std::vector<std::string> lines;
    for (const auto &l : c.lines)
        lines.push_back(fill(l, dir));
    EXPECT_TRUE(shows_lines(err, lines));

    // OK is the dialog's only button.
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x->find_text(x->capture(err), "OK")).has_value(); }))
        << "no OK button";
    Rect e = x->geometry(err);
    EXPECT_TRUE(v->running()) << "ended before OK was pressed";
    x->click(e.x + ok->x + ok->width / 2, e.y + ok->y + ok->height / 2);
    auto st = v->wait_exit();
    ASSERT_TRUE(st.has_value()) << "still running after OK";
    EXPECT_TRUE(st->exited);
    EXPECT_EQ(st->code, 1) << *st;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, FatalMapDirectory,
    ::testing::Values(
        FatalCase{"missing_directory",
                  [](const std::string &home) { return home + "/gone"; },
                  {"There is a problem with your map directory", "%s", "Aborting...",
                   kNoSuchFile}},
        FatalCase{"not_a_directory",
                  [](const std::string &home) {
                      write_file(home + "/maps-file", "");
                      return home + "/maps-file";
                  },
                  {"%s is listed as your map directory,", "but it is not a directory!",
                   "Aborting..."}},
        FatalCase{"missing_database",
                  [](const std::string &home) {
                      fs::create_directories(home + "/maps");
                      return home + "/maps";
                  },
                  {"There is a problem with your map database", "%s/map.db", "Aborting...",
                   kNoSuchFile}},
        FatalCase{"database_not_a_file",
                  [](const std::string &home) {
                      fs::create_directories(home + "/maps/map.db");
                      return home + "/maps";
                  },
                  {"%s/map.db is listed as your map database,", "but it is not a regular file!",
                   "Aborting..."}}),
    [](const auto &info) { return std::string(info.param.label); });

// Closed from the window manager instead of OK, the fatal message ends the program all the
// same: before, the box only vanished and start-up stayed frozen.
TEST_F(ShellTest, FatalMessageClosedByTheWindowManagerEndsWithStatusOne)
{
    Viewer::Options o;
    o.make_maps = false;
    o.write_profile = false;
    o.prepare = [&](const std::string &home) {
        write_file(home + "/zarn.ini", make_profile(home + "/gone", {}, ""));
    };
    start(o);
    XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no fatal dialog; viewer output:\n" << v->output();
    EXPECT_TRUE(v->running());
    x->close_window(err);
    auto st = v->wait_exit();
    ASSERT_TRUE(st.has_value()) << "still running after the close request";
    EXPECT_TRUE(st->exited);
    EXPECT_EQ(st->code, 1) << *st;
}

// ---------------------------------------------------------------------------------------
// Splash and About

struct SplashCase {
    const char *label;
    const char *layout;   // [Layout] main, or nullptr for the default 600x400
    int x, y;
};
void PrintTo(const SplashCase &c, std::ostream *os) { *os << c.label; }


class SplashPlacement : public ShellTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashPlacement, CentredOverALargeWindowElseOffsetAndGoneAfterThreeSeconds)
{
    const SplashCase &c = GetParam();
    Viewer::Options o;
    o.splash = true;
    if (c.layout)
        o.sections = std::string("[Layout]\r\nmain=") + c.layout + "\r\n";
    start(o);
    ASSERT_NE(main, 0u);
    XWindow s = x->wait_by_instance("splash");
    ASSERT_NE(s, 0u) << "no splash";
    auto seen = std::chrono::steady_clock::now();
    EXPECT_EQ(outer(*x, s), (Rect{c.x, c.y, 293, 239}));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(s); }, milliseconds(20000)))
        << "the start-up splash did not close by itself";
    // Seen late on a busy machine, so only a lower bound well below the 3 s.
    EXPECT_GE(std::chrono::steady_clock::now() - seen, milliseconds(2000));
}

INSTANTIATE_TEST_SUITE_P(Shell, SplashPlacement,
                         ::testing::Values(SplashCase{"over_600x400_at_0_0", nullptr, 153, 80},
                                           SplashCase{"beside_200x200_at_50_50",
                                                      "200x200+50+50", 150, 150}),
                         [](const auto &info) { return std::string(info.param.label); });

// About starts no timer of its own. With a splash time of a millisecond any such timer is due
// as soon as it is started, and Xt runs due timers before it reads the next event: About still
// up once the viewer has answered a later request stays up.
TEST_F(ShellTest, AboutStaysUntilClickedHoweverShortTheSplashTime)
{
    Viewer::Options o;
    o.splash = true;
    o.args = {"-xrm", "*splashTime: 1"};
    start(o);
    ASSERT_NE(main, 0u);
    // The start-up splash's timer starts before the first map's (100 ms), so once the title
    // names the map the splash has closed by itself.
    ASSERT_TRUE(wait_until([&] {
        return x->title(main) == std::string("Kelvor Map Viewer - [") + Viewer::kWorldTitle + "]";
    })) << x->title(main);
    EXPECT_EQ(x->find_by_instance("splash"), 0u) << "the start-up splash outlived its time";

    ASSERT_TRUE(choose("help", "About"));
    XWindow about = x->wait_by_instance("splash");
    ASSERT_NE(about, 0u) << "About shows no window";
    ASSERT_NE(v->widget_window("main_w", true), 0u);   // a request the viewer answers
    EXPECT_TRUE(x->viewable(about)) << "About closed by itself";
    const Rect a = x->geometry(about);
    x->click(a.x + a.width / 2, a.y + a.height / 2);
    EXPECT_TRUE(wait_until([&] { return x->find_by_instance("splash") == 0; }))
        << "About did not close when clicked";
}

TEST_F(ShellTest, StartupSplashClosesWhenClickedAndAboutStaysUntilClicked)
{
    Viewer::Options o;
    o.splash = true;
    start(o);
    ASSERT_NE(main, 0u);
    XWindow s = x->wait_by_instance("splash");
    ASSERT_NE(s, 0u) << "no splash";
    Rect r = x->geometry(s);
    x->click(r.x + r.width / 2, r.y + r.height / 2);
    auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_until([&] { return x->find_by_instance("splash") == 0; }));
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, milliseconds(2500))
        << "closed by the timer, not by the click";

    ASSERT_TRUE(choose("help", "About"));
    XWindow about = x->wait_by_instance("splash");
    ASSERT_NE(about, 0u) << "About shows no window";
    EXPECT_EQ(outer(*x, about), (Rect{153, 80, 293, 239}));
    // The company word, the version and the build line on the picture, at their baselines,
    // in the server's default font.
    {
        XFontStruct *fs = XLoadQueryFont(x->dpy(), "fixed");
        ASSERT_NE(fs, nullptr);
        const int ascent = fs->ascent;
        XFreeFont(x->dpy(), fs);
        struct Line {
            const char *text;
            int x, baseline;
        } lines[] = {{"kelvor", 140, 30}, {"Version 1.0", 110, 120}, {"Build", 80, 150}};
        for (const Line &l : lines) {
            std::optional<Rect> at;
            EXPECT_TRUE(wait_until([&] { return (at = x->find_text(x->capture(about), l.text)).has_value(); }))
                << "\"" << l.text << "\" not on the About window";
            if (at) {
                EXPECT_EQ(at->x, l.x) << l.text;
                EXPECT_EQ(at->y + ascent, l.baseline) << l.text;
            }
        }
    }
    ASSERT_TRUE(x->viewable(about)) << "About closed by itself";
    Rect a = x->geometry(about);
    x->click(a.x + a.width / 2, a.y + a.height / 2);
    EXPECT_TRUE(wait_until([&] { return x->find_by_instance("splash") == 0; }))
        << "About did not close when clicked";
    EXPECT_TRUE(v->running());
}
