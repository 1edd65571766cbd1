// The viewer's copy of the keyboard map: every range it hands out is the server's, a new
// mapping is seen within the copy's second, and at once when XRefreshKeyboardMapping is
// told of it (as Xt does on MappingNotify).
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace zarn::test;

namespace {

std::vector<KeySym> mapping(Display *d, int first, int count, int *per)
{
    KeySym *k = XGetKeyboardMapping(d, static_cast<KeyCode>(first), count, per);
    std::vector<KeySym> out(k, k + size_t(count) * size_t(*per));
    XFree(k);
    return out;
}

}  // namespace

TEST(KeymapCache, RangesAreTheServersAndAChangeIsSeen)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Display *d = XOpenDisplay(x.display_name().c_str());
    ASSERT_NE(d, nullptr);
    int min = 0, max = 0;
    XDisplayKeycodes(d, &min, &max);
    int per_all = 0;
    const std::vector<KeySym> all = mapping(d, min, max - min + 1, &per_all);
    // Ranges of one keycode, a few, and the last ones, against a fresh connection's answer.
    struct Range { int first, count; };
    for (const Range r : {Range{min, 1}, Range{38, 1}, Range{24, 10}, Range{max - 2, 3}}) {
        Display *fresh = XOpenDisplay(x.display_name().c_str());
        ASSERT_NE(fresh, nullptr);
        int per = 0, per_fresh = 0;
        const std::vector<KeySym> got = mapping(d, r.first, r.count, &per);
        XKeyboardState unused{};
        XGetKeyboardControl(fresh, &unused);
        KeySym *server = XGetKeyboardMapping(fresh, static_cast<KeyCode>(r.first), r.count, &per_fresh);
        EXPECT_EQ(per, per_fresh) << r.first;
        EXPECT_EQ(got, std::vector<KeySym>(server, server + size_t(r.count) * size_t(per_fresh))) << r.first;
        XFree(server);
        XCloseDisplay(fresh);
    }

    // Another client gives keycode 38 a keysym of its own.
    std::vector<KeySym> changed(size_t(per_all), NoSymbol);
    changed[0] = XK_F35;
    XChangeKeyboardMapping(x.dpy(), 38, per_all, changed.data(), 1);
    XSync(x.dpy(), False);
    int per = 0;
    EXPECT_TRUE(wait_until([&] { return mapping(d, 38, 1, &per)[0] == KeySym(XK_F35); }))
        << "the old mapping is kept";
    // Where Xt hears of the change, the copy goes at once.
    changed[0] = XK_F34;
    XChangeKeyboardMapping(x.dpy(), 38, per_all, changed.data(), 1);
    XSync(x.dpy(), False);
    XMappingEvent note{};
    note.type = MappingNotify;
    note.display = d;
    note.request = MappingKeyboard;
    note.first_keycode = 38;
    note.count = 1;
    XRefreshKeyboardMapping(&note);
    EXPECT_EQ(mapping(d, 38, 1, &per)[0], KeySym(XK_F34));
    XCloseDisplay(d);
}
