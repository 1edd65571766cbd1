// Window places under a reparenting window manager (twm): the manager puts the frame's corner
// where a program asks, with the window inside the frame, so a place saved from the window
// itself moved the window by the frame's size at every start.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>
#include <string>

using namespace zarn::test;

namespace {

struct Corner {
    int x = -1, y = -1;
    bool operator==(const Corner &) const = default;
};

// A connection of the test's own, to ask the server what the harness does not.
class Probe {
public:
    explicit Probe(const std::string &display) : dpy_(XOpenDisplay(display.c_str())) {}
    ~Probe() { if (dpy_) XCloseDisplay(dpy_); }
    bool ok() const { return dpy_ != nullptr; }

    // Whether a window manager has taken the root's structure requests.
    bool manager_running()
    {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, DefaultRootWindow(dpy_), &a);
        return (a.all_event_masks & SubstructureRedirectMask) != 0;
    }

    // The corner of the child of the root that holds `w` (its frame).
    Corner frame_corner(Window w)
    {
        for (;;) {
            Window root = 0, parent = 0, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n)) return {};
            if (kids) XFree(kids);
            if (parent == root) break;
            w = parent;
        }
        Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(dpy_, w, &root, &x, &y, &width, &height, &border, &depth);
        return {x, y};
    }

    // Whether `w` sits in a frame (the manager reparented it).
    bool framed(Window w)
    {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n)) return false;
        if (kids) XFree(kids);
        return parent != root;
    }

private:
    Display *dpy_;
};

TEST(WindowManagerPlaces, TheMainWindowComesBackWhereItWasLeft)
{
    if (!have_program("Xvfb") || !have_program("twm")) GTEST_SKIP() << "needs Xvfb and twm";
    XServer x;
    TempDir dir;
    // Placed where the program asks, never by hand.
    write_file(dir.file("twmrc"), "UsePPosition \"on\"\nRandomPlacement\n");
    Process wm({"twm", "-display", x.display_name(), "-f", dir.file("twmrc")}, {}, dir.path(),
               dir.file("twm.log"));
    Probe probe(x.display_name());
    ASSERT_TRUE(probe.ok());
    ASSERT_TRUE(wait_until([&] { return probe.manager_running(); })) << read_file(dir.file("twm.log"));

    Viewer::Options o;
    o.sections = "[Layout]\r\nmain=600x400+100+100\r\n";
    auto v = std::make_unique<Viewer>(x, o);
    XWindow main = v->wait_main_window();
    ASSERT_NE(main, 0u) << v->output();
    ASSERT_TRUE(wait_until([&] { return probe.framed(main) && probe.frame_corner(main) == Corner{100, 100}; }))
        << probe.frame_corner(main).x << "," << probe.frame_corner(main).y;
    auto st = v->close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << v->output();
    const std::string profile = v->profile();
    EXPECT_EQ(v->profile_value("Layout", "main"), "600x400+100+100") << profile;

    // The next start with that profile puts the frame at the same place again.
    std::unique_ptr<Viewer> first = std::move(v);
    Viewer::Options again;
    again.profile_text = profile;
    v = std::make_unique<Viewer>(x, again);
    main = v->wait_main_window();
    ASSERT_NE(main, 0u) << v->output();
    EXPECT_TRUE(wait_until([&] { return probe.framed(main) && probe.frame_corner(main) == Corner{100, 100}; }))
        << probe.frame_corner(main).x << "," << probe.frame_corner(main).y;
}

}  // namespace
