// Saved window places from another screen (or a hand-edited profile): the viewer starts, and
// its main window and an instrument dial lie wholly on this screen.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

using namespace zarn::test;

namespace {

TEST(SavedLayout, PlacesAndSizesAreFittedToTheScreen)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer::Options o;
    o.general = {"instruments=on", "speedometer=on", "analog_speedometer=on"};
    o.sections = "[Layout]\r\nmain=33000x800+0+0\r\nspeedometer=+1000+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << "the viewer did not start: " << v.output();
    const Rect screen = x.screen();
    const Rect main = x.geometry(v.main_window());
    EXPECT_LE(main.right(), screen.width) << main;
    EXPECT_GE(main.x, 0) << main;
    const XWindow dial = x.wait_by_instance("speeda");
    ASSERT_NE(dial, 0u) << v.output();
    EXPECT_TRUE(wait_until([&] {
        const Rect d = x.geometry(dial);
        return d.x >= 0 && d.right() <= screen.width && d.bottom() <= screen.height;
    })) << x.geometry(dial);
    EXPECT_TRUE(v.running());
}

}  // namespace
