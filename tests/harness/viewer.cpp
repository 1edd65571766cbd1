// The real viewer on a private server, with a temporary HOME and map directory, so a test
// never touches the user's profile or maps.
#include "tests/harness/harness.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace zarn::test {

std::string make_profile(const std::string &mapdir, const std::vector<std::string> &general,
                         const std::string &sections)
{
    std::string p = "[General]\r\nmapdir=" + mapdir + "\r\nvmapdir=" + mapdir + "/vmap/\r\n";
    for (const auto &line : general)
        p += line + "\r\n";
    return p + sections;
}

std::optional<std::string> profile_lookup(const std::string &text, const std::string &section,
                                          const std::string &key)
{
    std::istringstream in(text);
    std::string line, current;
    bool have_section = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            size_t close = line.rfind(']');
            if (close != std::string::npos) {
                current = line.substr(1, close - 1);
                have_section = true;
                continue;
            }
        }
        if (!have_section || current != section)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name != key)
            continue;
        std::string value = line.substr(eq + 1);
        size_t start = value.find_first_not_of(" \t");
        return start == std::string::npos ? std::string() : value.substr(start);
    }
    return std::nullopt;
}

namespace {

// A 64 by 48 picture: blue water with a green square of land in the middle.
std::string world_xpm()
{
    std::string x = "/* XPM */\nstatic char *world[] = {\n\"64 48 2 1\",\n"
                    "\"w c #3060c0\",\n\"l c #40a040\",\n";
    for (int y = 0; y < 48; ++y) {
        std::string row;
        for (int c = 0; c < 64; ++c)
            row += (y >= 16 && y < 32 && c >= 24 && c < 40) ? 'l' : 'w';
        x += "\"" + row + "\"" + (y < 47 ? ",\n" : "\n");
    }
    return x + "};\n";
}

}  // namespace

Viewer::Viewer(XServer &x) : Viewer(x, Options{}) {}

Viewer::Viewer(XServer &x, Options o) : x_(x)
{
    write_setup(o);
    std::vector<std::string> argv = o.run_under;
    argv.push_back(o.program.empty() ? std::string(ZARN_VIEWER_BIN) : o.program);
    if (!o.splash) {
        argv.push_back("-xrm");
        argv.push_back("*splashTime: 0");
    }
    argv.insert(argv.end(), o.args.begin(), o.args.end());
    std::vector<std::pair<std::string, std::string>> env = {
        {"DISPLAY", x.display_name()},
        {"HOME", home()},
        // The user's own resource settings must not change what the tests see.
        {"XENVIRONMENT", ""},
        {"XAPPLRESDIR", home()},
        {"XUSERFILESEARCHPATH", home() + "/%N"},
        {"XFILESEARCHPATH", home() + "/%N"},
    };
    // The options' own values win (a benchmark's DISPLAY through its forwarder).
    for (const auto &kv : o.env) {
        auto same = std::find_if(env.begin(), env.end(), [&](const auto &e) { return e.first == kv.first; });
        if (same != env.end()) same->second = kv.second;
        else env.push_back(kv);
    }
    proc_ = std::make_unique<Process>(argv, env, home(), home_.file("viewer.log"));
}

namespace {
// Main windows already taken by a viewer on the same server: a second viewer's window has
// the same title, so the first one's is passed over.
std::vector<std::pair<const XServer *, XWindow>> &claimed_windows()
{
    static std::vector<std::pair<const XServer *, XWindow>> v;
    return v;
}
}  // namespace

void Viewer::release_main_window()
{
    auto &c = claimed_windows();
    c.erase(std::remove(c.begin(), c.end(), std::make_pair(static_cast<const XServer *>(&x_), main_)), c.end());
}

std::optional<ExitStatus> Viewer::wait_exit(milliseconds timeout)
{
    std::optional<ExitStatus> st = proc_->wait_exit(timeout);
    if (st) release_main_window();
    return st;
}

Viewer::~Viewer()
{
    release_main_window();
    proc_->terminate();
    // A failing test shows what the viewer said; a passing one stays quiet.
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "--- viewer output ---\n%s--- end ---\n", proc_->output().c_str());
}

void Viewer::write_setup(const Options &o)
{
    if (o.make_maps) {
        std::filesystem::create_directories(maps_dir() + "/vmap");
        write_file(maps_dir() + "/map.db", "");
        if (o.world_map) {
            write_file(maps_dir() + "/world.des", std::string(kWorldTitle) + "\nworld\n");
            write_file(maps_dir() + "/world.xpm", world_xpm());
        }
    }
    if (o.profile_text)
        write_file(profile_path(), *o.profile_text);
    else if (o.write_profile)
        write_file(profile_path(), make_profile(o.mapdir.value_or(maps_dir()), o.general,
                                                o.sections));
    const std::string built_help = std::string(ZARN_BINARY_DIR) + "/help/zarn.hlp";
    if (o.help_file && file_exists(built_help))
        write_file(home_.file("zarn.hlp"), read_file(built_help));
    if (o.prepare)
        o.prepare(home());
}

std::optional<std::string> Viewer::profile_value(const std::string &section,
                                                 const std::string &key) const
{
    return profile_lookup(profile(), section, key);
}

XWindow Viewer::wait_main_window(milliseconds timeout)
{
    const std::string prefix = "Kelvor Map Viewer - [";
    auto &c = claimed_windows();
    const XServer *server = &x_;
    const XWindow found = x_.wait_window_if(
        [&](XWindow w) {
            if (w == main_) return true;
            if (std::find(c.begin(), c.end(), std::make_pair(server, w)) != c.end()) return false;
            return x_.title(w).compare(0, prefix.size(), prefix) == 0;
        },
        timeout);
    if (found && found != main_) {
        c.erase(std::remove(c.begin(), c.end(), std::make_pair(server, main_)), c.end());
        c.emplace_back(server, found);
    }
    main_ = found;
    return main_;
}

const WidgetTree &Viewer::widgets(bool fresh)
{
    if ((fresh || tree_.nodes.empty()) && main_)
        tree_ = x_.widget_tree(main_);
    return tree_;
}

std::vector<XWindow> Viewer::toolbar_buttons()
{
    const WidgetTree &tree = widgets(true);
    std::vector<XWindow> tools;
    if (const WidgetInfo *toolbar = tree.find("toolbar"))
        for (const WidgetInfo *w : tree.children(*toolbar))
            if (w->name == "tool") tools.push_back(w->window);
    return tools;
}

XWindow Viewer::widget_window(const std::string &name, bool fresh)
{
    const WidgetInfo *w = widgets(fresh).find(name);
    return w && w->window > 2 ? w->window : 0;
}

std::optional<ExitStatus> Viewer::close(milliseconds timeout)
{
    if (!main_)
        wait_main_window(timeout);
    if (main_)
        x_.close_window(main_);
    return wait_exit(timeout);
}

std::string Viewer::save_screenshot(const std::string &label)
{
    const char *dir = std::getenv("ZARN_SHOT_DIR");
    std::string base = dir && *dir ? dir : std::string(ZARN_BINARY_DIR) + "/tests/shots";
    std::filesystem::create_directories(base);
    std::string path = base + "/" + label + ".png";
    x_.capture_screen().save_png(path);
    return path;
}

}  // namespace zarn::test
