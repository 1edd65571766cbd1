// Two viewers on one profile keep each other's settings: each writes only what it changed,
// over the file as it is when it saves (the last to quit used to write back everything it
// had read, undoing the other's changes).
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zarn::test;

namespace {

TEST(SharedProfile, TwoViewersKeepEachOthersSettings)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer::Options oa;
    oa.sections = "[Layout]\r\nmain=500x400+0+0\r\n";
    oa.general = {"instruments=off"};
    Viewer a(x, oa);
    ASSERT_NE(a.wait_main_window(), 0u) << a.output();
    Viewer::Options ob;
    ob.env = {{"HOME", a.home()}};   // the same zarn.ini
    Viewer b(x, ob);
    ASSERT_NE(b.wait_main_window(), 0u) << b.output();
    ASSERT_NE(a.main_window(), b.main_window());

    // A is moved and quits: its place is saved.
    x.move_resize(a.main_window(), {300, 200, 500, 400});
    ASSERT_TRUE(wait_until([&] { return x.geometry(a.main_window()).x == 300; }));
    auto st = a.close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << a.output();
    const auto placed = a.profile_value("Layout", "main");
    ASSERT_TRUE(placed.has_value());
    ASSERT_NE(*placed, "500x400+0+0") << "the move was not saved";

    // B turns the instruments on and quits: both changes are in the file.
    x.point_into(b.widget_window("draw_w"));
    // (the key reaches B before the close request, both being sent in order from here)
    x.key("ctrl+i");
    st = b.close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << b.output();
    EXPECT_EQ(a.profile_value("General", "instruments"), std::optional<std::string>("on"));
    EXPECT_EQ(a.profile_value("Layout", "main"), placed) << "B wrote back the place it had read";
}

// A write-protected profile is kept as it is, and the user is told at exit in a dialog (only
// standard error said so before).
TEST(SharedProfile, AWriteProtectedProfileIsKeptAndTheUserTold)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer::Options o;
    o.sections = "[Layout]\r\nmain=500x400+0+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const std::string before = v.profile();
    ASSERT_EQ(::chmod(v.profile_path().c_str(), 0444), 0);
    x.move_resize(v.main_window(), {300, 200, 500, 400});
    ASSERT_TRUE(wait_until([&] { return x.geometry(v.main_window()).x == 300; }));
    x.close_window(v.main_window());
    const XWindow err = x.wait_window("Error");
    ASSERT_NE(err, 0u) << v.output();
    EXPECT_TRUE(wait_until([&] { return x.find_text(x.capture(err), "zarn.ini").has_value(); }))
        << v.save_screenshot("profile-kept");
    std::optional<Rect> ok;
    Rect er{};
    ASSERT_TRUE(wait_until([&] {
        er = x.geometry(err);
        ok = x.find_text(x.capture(err), "OK");
        return ok.has_value() && x.geometry(err) == er;
    }));
    x.click(er.x + ok->x + ok->width / 2, er.y + ok->y + ok->height / 2);
    const auto st = v.wait_exit();
    ASSERT_TRUE(st && st->exited && st->code == 0) << v.output();
    EXPECT_EQ(v.profile(), before) << "the write-protected profile changed";
}

}  // namespace
