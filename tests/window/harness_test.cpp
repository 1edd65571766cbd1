// The window-test harness proven against small X programs (xmessage from x11-utils), before
// it is trusted with the viewer.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <X11/Xlib.h>   // after gtest: its macros (None, Bool) clash with gtest's names

using namespace zarn::test;

namespace {

// xmessage with a known title, name and place; its "okay" button exits with status 0.
std::unique_ptr<Process> start_probe(XServer &x, const TempDir &dir,
                                     std::vector<std::string> extra = {})
{
    // The two buttons exit with different statuses, 0 and 7, so a test can tell from the exit code
    // which one was pressed.
    std::vector<std::string> argv = {"xmessage", "-name", "probe", "-title", "Harness Probe",
                                     "-geometry", "+40+50", "-buttons", "okay:0,other:7"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // The message comes last, after any extra options, because xmessage takes the trailing words
    // as its text.
    argv.push_back("hello harness");
    return std::make_unique<Process>(argv, std::vector<std::pair<std::string, std::string>>{
                                               {"DISPLAY", x.display_name()}},
                                     dir.path(), dir.file("probe.log"));
}

// Each test gets a fresh server and directory. A probe held as a local in a test body is destroyed
// before these members, so its server is still there while it is being ended.
class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here returns from SetUp and keeps the test body from running, which is why the
        // bodies use x without checking it for null.
        if (!have_program("Xvfb") || !have_program("xmessage"))
            GTEST_SKIP() << "needs Xvfb and xmessage (packages xvfb, x11-utils)";
        x = std::make_unique<XServer>();
    }
    std::unique_ptr<XServer> x;
    TempDir dir;
};

}  // namespace

TEST_F(HarnessTest, FindsWindowByTitleAndInstanceAndReadsItsPlace)
{
    // This must be captured before the probe starts, since the pixel check further down needs the
    // bare screen to compare with.
    Image before = x->capture({40, 50, 60, 40});
    auto probe = start_probe(*x, dir);
    XWindow w = x->wait_window("Harness Probe");
    ASSERT_NE(w, 0u) << probe->output();
    EXPECT_EQ(x->find_by_instance("probe"), w);
    EXPECT_EQ(x->title(w), "Harness Probe");
    EXPECT_TRUE(x->viewable(w));
    Rect g = x->geometry(w);
    // The geometry gives the corner inside the border, while +40+50 places the outer corner. With
    // a border of 1, g.x would be 41 and the difference 40.
    EXPECT_EQ(g.x - x->border_width(w), 40) << g;
    EXPECT_EQ(g.y - x->border_width(w), 50) << g;
    EXPECT_GT(g.width, 20);
    EXPECT_GT(g.height, 20);
    // Its pixels replaced what was there.
    EXPECT_TRUE(wait_until([&] { return !(x->capture({40, 50, 60, 40}) == before); }));
    EXPECT_EQ(x->find_window("No Such Window"), 0u);
}

TEST_F(HarnessTest, WidgetTreeNamesTheButtonsAndAClickOnOneEndsTheProgram)
{
    auto probe = start_probe(*x, dir);
    XWindow w = x->wait_window("Harness Probe");
    ASSERT_NE(w, 0u);
    WidgetTree tree = x->widget_tree(w);
    ASSERT_FALSE(tree.nodes.empty()) << "no editres answer";
    EXPECT_EQ(tree.nodes.front().name, "probe");
    // The result points into tree, so tree has to outlive it.
    const WidgetInfo *other = tree.find("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->cls, "Command");
    // Editres reports 0 for an unrealized widget and 2 for a windowless object, so only a larger
    // value can be used as a window id below.
    ASSERT_GT(other->window, 2u);
    // A dotted name follows the parent chain: the button sits under "form", while "okay" is its
    // sibling and so gives no match.
    EXPECT_NE(tree.find("form.other"), nullptr);
    EXPECT_EQ(tree.find("okay.other"), nullptr);

    Rect b = x->geometry(other->window);
    // The deepest window under the button's middle is the button itself.
    EXPECT_EQ(x->child_at(w, b.x + b.width / 2, b.y + b.height / 2), other->window);
    x->click(b.x + b.width / 2, b.y + b.height / 2);
    auto st = probe->wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(st->exited);
    EXPECT_EQ(st->code, 7) << *st;
}

TEST_F(HarnessTest, KeyGoesToTheWindowUnderThePointer)
{
    // With -default, Return presses the default button (status 0).
    auto probe = start_probe(*x, dir, {"-default", "okay"});
    XWindow w = x->wait_window("Harness Probe");
    ASSERT_NE(w, 0u);
    // With no window manager to set a focus, keys follow the pointer, so it has to be inside the
    // window before the key is sent.
    x->point_into(w);
    x->key("Return");
    auto st = probe->wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->code, 0) << *st;
}

TEST_F(HarnessTest, CloseRequestReachesTheShell)
{
    auto probe = start_probe(*x, dir);
    XWindow w = x->wait_window("Harness Probe");
    ASSERT_NE(w, 0u);
    x->close_window(w);
    // xmessage answers the close request by exiting; any exit proves the message arrived.
    auto st = probe->wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(st->exited) << *st;
}

TEST_F(HarnessTest, CountsBellsRungByAnyClient)
{
    // The bells are rung over a separate connection, so the count has to include bells the harness
    // did not ring itself.
    Display *other = XOpenDisplay(x->display_name().c_str());
    ASSERT_NE(other, nullptr);
    int before = x->bells();
    XBell(other, 0);
    // XBell only queues a request. XSync sends it and waits until the server has processed it, but
    // the harness may learn of the bell later, hence the polling.
    XSync(other, False);
    EXPECT_TRUE(wait_until([&] { return x->bells() == before + 1; }));
    // Two bells in direct succession must count as two: one from before plus these gives before +
    // 3.
    XBell(other, 0);
    XBell(other, 0);
    XSync(other, False);
    EXPECT_TRUE(wait_until([&] { return x->bells() == before + 3; }));
    XCloseDisplay(other);
}

TEST_F(HarnessTest, CoreFontsOfTheViewerAreThere)
{
    for (const char *pattern : {"-*-lucida-medium-r-normal-*-*-240-*-*-*-*-iso8859-*",
                                "-adobe-times-*-*-*-*-*-*-*-*-*-*-*-*",
                                "-*-helvetica-*-*-*-*-*-*-*-*-*-*-*-*", "fixed"}) {
        int n = 0;
        char **names = XListFonts(x->dpy(), pattern, 1, &n);
        // XListFonts returns null when nothing matches, leaving n at 0. The limit of 1 in the call
        // makes n exactly 1 for any match, however many fonts fit the pattern.
        if (names)
            XFreeFontNames(names);
        EXPECT_EQ(n, 1) << pattern;
    }
}

TEST_F(HarnessTest, TwoServersGetTheirOwnDisplays)
{
    XServer second;
    EXPECT_NE(second.display_name(), x->display_name());
    EXPECT_EQ(second.screen(), (Rect{0, 0, 1024, 768}));
}

TEST(HarnessPng, WritesWhatZlibReadsBack)
{
    TempDir dir;
    Image img(3, 2);
    img.set(0, 0, Rgb::hex(0xff0000));
    img.set(2, 1, Rgb::hex(0x0000ff));
    ASSERT_TRUE(img.save_png(dir.file("a.png")));
    std::string png = read_file(dir.file("a.png"));
    // The sum is the signature (8), a whole IHDR chunk (4 length + 4 type + 13 data + 4 CRC = 25),
    // and an IDAT and an IEND without data (12 each). Being larger means there is image data, and
    // it keeps the fixed offsets below in range.
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Width 3 and height 2 as big-endian 32-bit numbers. The explicit length is needed because the
    // literal contains zero bytes, which would otherwise end the string at once.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8));
    // Bit depth 8 and colour type 2, which is RGB without alpha; the row size below relies on it.
    EXPECT_EQ(png.substr(24, 2), std::string("\x08\x02", 2));
    // IDAT right after IHDR (13 bytes of data + CRC).
    size_t at = 8 + 8 + 13 + 4;
    // PNG lengths are big-endian. The casts stop a signed char of 0x80 or more from being
    // sign-extended over the higher bytes.
    uint32_t len = (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) |
                   (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
    ASSERT_EQ(png.substr(at + 4, 4), "IDAT");
    // Two rows, each a filter byte and 3 pixels of 3 bytes, make 20 bytes. The non-zero fill keeps
    // bytes that were not written from passing as black or as filter 0.
    std::string raw(size_t{2} * (1 + 9), '\xee');
    // On entry this is the room in the buffer; uncompress replaces it with the number of bytes it
    // wrote.
    uLongf rawlen = uLongf(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(raw.data()), &rawlen,
                         reinterpret_cast<const Bytef *>(png.data() + at + 8), len),
              Z_OK);
    ASSERT_EQ(rawlen, raw.size());
    EXPECT_EQ(raw[0], 0);                               // filter byte
    EXPECT_EQ(raw.substr(1, 3), std::string("\xff\0\0", 3));
    // Pixel (2, 1): skip the first row (10), the filter byte (1) and two pixels (6), which gives
    // offset 17.
    EXPECT_EQ(raw.substr(10 + 1 + 6, 3), std::string("\0\0\xff", 3));
    // IEND has no data, so the file ends with its 4-byte type and 4-byte CRC.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(HarnessProcess, ReportsExitCodeAndSignal)
{
    TempDir dir;
    Process a({"/bin/sh", "-c", "echo hi; exit 3"}, {}, dir.path(), dir.file("a.log"));
    auto st = a.wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(st->exited);
    EXPECT_EQ(st->code, 3);
    EXPECT_EQ(a.output(), "hi\n");

    // $$ is the shell's own process id, so the shell kills itself and ends by a signal instead of
    // an exit code.
    Process b({"/bin/sh", "-c", "kill -9 $$"}, {}, dir.path(), dir.file("b.log"));
    st = b.wait_exit();
    ASSERT_TRUE(st.has_value());
    EXPECT_FALSE(st->exited);
    EXPECT_EQ(st->signal, 9);

    // The :- form prints "unset" for an empty variable as well as for an absent one, so the
    // expected output holds in both cases.
    Process c({"/bin/sh", "-c", "echo \"$ZARN_H1-${ZARN_H2:-unset}\""},
              {{"ZARN_H1", "set"}, {"ZARN_H2", ""}}, dir.path(), dir.file("c.log"));
    ASSERT_TRUE(c.wait_exit().has_value());
    EXPECT_EQ(c.output(), "set-unset\n");

    Process d({"/bin/sleep", "60"}, {}, dir.path(), dir.file("d.log"));
    // A wait that times out returns no value and leaves the process running.
    EXPECT_FALSE(d.wait_exit(milliseconds(100)).has_value());
    EXPECT_TRUE(d.running());
}

TEST(HarnessWait, GivesUpAfterTheTimeout)
{
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait_until([] { return false; }, milliseconds(120)));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, milliseconds(120));
    int n = 0;
    // The condition is true only on its third call, so this passes only if it is polled repeatedly
    // and the wait stops at the first success.
    EXPECT_TRUE(wait_until([&] { return ++n == 3; }, milliseconds(5000), milliseconds(1)));
}

TEST(HarnessProfile, LooksUpValuesOfCrLfText)
{
    std::string p = make_profile("/m", {"toolbar=off"}, "[Layout]\r\nmain = 600x400+0+0\r\n");
    EXPECT_EQ(profile_lookup(p, "General", "mapdir"), "/m");
    // This value is not passed in: make_profile derives it from the map directory.
    EXPECT_EQ(profile_lookup(p, "General", "vmapdir"), "/m/vmap/");
    EXPECT_EQ(profile_lookup(p, "General", "toolbar"), "off");
    EXPECT_EQ(profile_lookup(p, "Layout", "main"), "600x400+0+0");
    // The key exists under General only, so a lookup must not reach into another section.
    EXPECT_EQ(profile_lookup(p, "Layout", "toolbar"), std::nullopt);
}

TEST_F(HarnessTest, FindsTextTheProgramDrewInACoreFont)
{
    // Xaw draws the message in the toolkit's default font unless told otherwise.
    auto probe = start_probe(*x, dir, {"-fn", "fixed"});
    XWindow w = x->wait_window("Harness Probe");
    ASSERT_NE(w, 0u);
    std::optional<Rect> at;
    // The window can be up before its text is drawn, so each try takes a new capture. The message
    // is evaluated only on failure; its comma expression saves the screenshot first and then
    // yields the path.
    ASSERT_TRUE(wait_until([&] { return (at = x->find_text(x->capture(w), "hello harness")).has_value(); }))
        << "screenshot: " << (x->capture_screen().save_png(dir.file("s.png")), dir.file("s.png"));
    EXPECT_GT(at->width, 0);
    Image shot = x->capture(w);
    // One differing last letter must be enough to reject a match, and so must the right text in
    // another font.
    EXPECT_FALSE(x->find_text(shot, "hello harnesz").has_value());
    EXPECT_FALSE(x->find_text(shot, "hello harness", "-*-helvetica-bold-r-normal-*-14-*-*-*-*-*-iso8859-1").has_value());
    EXPECT_TRUE(x->find_text(shot, "okay").has_value());
}

TEST_F(HarnessTest, MovesAndResizesATopLevelAsAWindowManagerWould)
{
    auto probe = start_probe(*x, dir);
    XWindow w = x->wait_window("Harness Probe");
    ASSERT_NE(w, 0u);
    x->move_resize(w, {200, 150, 321, 123});
    EXPECT_TRUE(wait_until([&] {
        Rect g = x->geometry(w);
        // The requested position is that of the outer corner, so the inner origin lies one border
        // width further in: a border of 1 gives 201, 151. The size excludes the border.
        int b = x->border_width(w);
        return g == Rect{200 + b, 150 + b, 321, 123};
    })) << x->geometry(w);
    EXPECT_FALSE(x->override_redirect(w));
}

namespace {

// A plain window of the test's own (second) connection that records what reaches it.
struct EventWindow {
    Display *dpy = nullptr;
    Window w = 0;
    explicit EventWindow(XServer &x, Rect r)
    {
        dpy = XOpenDisplay(x.display_name().c_str());
        w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), r.x, r.y, unsigned(r.width),
                                unsigned(r.height), 0, 0, WhitePixel(dpy, 0));
        // Events are selected before the window is mapped, so none that follow from the mapping
        // are missed.
        XSelectInput(dpy, w, ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                 KeyPressMask | StructureNotifyMask);
        XMapWindow(dpy, w);
        // The server must have created the window before the harness asks about it over its own
        // connection.
        XSync(dpy, False);
    }
    ~EventWindow()
    {
        XCloseDisplay(dpy);
    }
    // Drains the queue after a round trip to the server. Each event is returned once, so callers
    // that poll must collect the results themselves.
    std::vector<XEvent> events()
    {
        std::vector<XEvent> out;
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            out.push_back(e);
        }
        return out;
    }
};

}  // namespace

TEST_F(HarnessTest, DragPressesMovesAndReleasesTheGivenButton)
{
    EventWindow ew(*x, {100, 100, 300, 200});
    ASSERT_TRUE(wait_until([&] { return x->viewable(ew.w); }));
    x->drag(120, 130, 360, 250, 3);
    std::vector<XEvent> got;
    ASSERT_TRUE(wait_until([&] {
        for (auto &e : ew.events())
            if (e.type == ButtonPress || e.type == ButtonRelease || e.type == MotionNotify)
                got.push_back(e);
        return !got.empty() && got.back().type == ButtonRelease;
    }));
    // Arriving at the start point is a motion of its own; the drag begins with the press.
    while (!got.empty() && got.front().type == MotionNotify)
        got.erase(got.begin());
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got.front().type, ButtonPress);
    EXPECT_EQ(got.front().xbutton.button, 3u);
    // Event positions are relative to the window, which sits at 100, 100 without a border: 120 -
    // 100 = 20 here, and 360 - 100 = 260 at the release.
    EXPECT_EQ(got.front().xbutton.x, 20);
    EXPECT_EQ(got.front().xbutton.y, 30);
    EXPECT_EQ(got.back().xbutton.button, 3u);
    EXPECT_EQ(got.back().xbutton.x, 260);
    EXPECT_EQ(got.back().xbutton.y, 150);
    size_t motions = 0;
    for (auto &e : got)
        if (e.type == MotionNotify) {
            ++motions;
            EXPECT_TRUE(e.xmotion.state & Button3Mask) << "motion without the button held";
        }
    EXPECT_GE(motions, 2u);
}

TEST_F(HarnessTest, TypedTextArrivesWithShiftWhereNeeded)
{
    EventWindow ew(*x, {100, 100, 300, 200});
    ASSERT_TRUE(wait_until([&] { return x->viewable(ew.w); }));
    x->point_into(ew.w);
    x->type("aB ?\n");
    x->key("ctrl+o");
    std::vector<std::pair<std::string, unsigned>> keys;   // keysym name, modifier state
    ASSERT_TRUE(wait_until([&] {
        for (auto &e : ew.events())
            if (e.type == KeyPress) {
                // Index 1 is the shifted symbol of the key, so Shift with the b key gives "B"
                // instead of "b".
                KeySym ks = XLookupKeysym(&e.xkey, (e.xkey.state & ShiftMask) ? 1 : 0);
                const char *n = XKeysymToString(ks);
                // Other state bits, such as a lock modifier, are masked out so they cannot upset
                // the comparison.
                keys.emplace_back(n ? n : "?", e.xkey.state & (ShiftMask | ControlMask));
            }
        // The "o" is sent last and does not occur in the typed text, so its arrival means the
        // earlier keys are in too.
        return !keys.empty() && keys.back().first == "o";
    })) << keys.size() << " key presses";
    // Modifier presses are key presses too; keep the others.
    std::vector<std::pair<std::string, unsigned>> plain;
    // rfind with position 0 tests for a prefix, so the left and right variants of both modifiers
    // are dropped.
    for (auto &k : keys)
        if (k.first.rfind("Shift", 0) != 0 && k.first.rfind("Control", 0) != 0)
            plain.push_back(k);
    std::vector<std::pair<std::string, unsigned>> want = {
        {"a", 0}, {"B", ShiftMask}, {"space", 0}, {"question", ShiftMask}, {"Return", 0},
        {"o", ControlMask}};
    EXPECT_EQ(plain, want);
}
