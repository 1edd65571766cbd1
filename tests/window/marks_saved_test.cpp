// The user's marks survive every way the viewer ends: each drawn line is on disk soon after
// it shows, a TERM, a HUP or the loss of the X connection saves what is pending, a failed
// save at File, Exit keeps the viewer open, and two viewers on one map directory keep each
// other's marks.
#include "tests/window/marks_steps.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>   // after gtest: its macros (None, Bool) clash with gtest's names

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zarn::test;

namespace {

const char kChart[] = "12205_1.KAP";

class MarksSavedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        chart = data_path(std::string("charts/12205/") + kChart);
        if (chart.empty()) GTEST_SKIP() << "real chart not found: " << kChart;
        x = std::make_unique<XServer>();
        write_file(maps.file("map.db"), "");
        std::filesystem::create_symlink(chart, maps.file(kChart));
    }
    std::string object_file() const { return read_file(maps.file("zarn.obj")); }

    std::string chart;
    TempDir maps;
    std::unique_ptr<XServer> x;
};

// The lines shown before the end are in the file after it, however the viewer was ended.
TEST_F(MarksSavedTest, LinesShownBeforeASignalOrALostDisplayAreInTheFile)
{
    struct Ending {
        const char *name;
        int signal;   // 0: the X connection is closed under the viewer
    };
    for (const Ending e : {Ending{"TERM", SIGTERM}, Ending{"HUP", SIGHUP}, Ending{"X lost", 0}}) {
        SCOPED_TRACE(e.name);
        std::filesystem::remove(maps.file("zarn.obj"));
        Drawer d(*x, maps.path(), "700x560+0+0");
        ASSERT_NO_FATAL_FAILURE(d.start());
        ASSERT_NO_FATAL_FAILURE(d.draw_line(100, 100));
        ASSERT_NO_FATAL_FAILURE(d.draw_line(100, 250));
        if (e.signal) {
            ::kill(d.v->process().pid(), e.signal);
        } else {
            XKillClient(x->dpy(), d.v->main_window());
            XSync(x->dpy(), False);
        }
        const auto st = d.v->wait_exit();
        ASSERT_TRUE(st.has_value()) << d.v->output();
        if (e.signal) {
            EXPECT_FALSE(st->exited) << *st;
            EXPECT_EQ(st->signal, e.signal) << *st;
            EXPECT_NE(d.v->output().find(std::string(::strsignal(e.signal)) + "; saving what was pending"),
                      std::string::npos) << d.v->output();
        } else {
            EXPECT_NE(d.v->output().find("the X connection was lost; saving what was pending"), std::string::npos)
                << d.v->output();
        }
        EXPECT_EQ(lines_in(object_file()), 2) << object_file() << d.v->output();
    }
}

// B draws and exits; A, started before B saved and drawing nothing, exits and leaves B's
// line; then A draws one of its own after B's save, and both lines are kept.
TEST_F(MarksSavedTest, TwoViewersOnOneMapDirectoryKeepEachOthersMarks)
{
    Drawer a(*x, maps.path(), "500x400+0+0");
    ASSERT_NO_FATAL_FAILURE(a.start());
    {
        Drawer b(*x, maps.path(), "500x400+510+0");
        ASSERT_NO_FATAL_FAILURE(b.start());
        ASSERT_NO_FATAL_FAILURE(b.draw_line(100, 100));
        const auto st = b.v->close();
        ASSERT_TRUE(st && st->exited && st->code == 0) << b.v->output() << b.v->save_screenshot("marks-two");
    }
    ASSERT_EQ(lines_in(object_file()), 1) << object_file();
    ASSERT_NO_FATAL_FAILURE(a.draw_line(100, 200));
    ASSERT_TRUE(wait_until([&] { return lines_in(object_file()) == 2; })) << object_file() << a.v->output();
    const auto st = a.v->close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << a.v->output();
    EXPECT_EQ(lines_in(object_file()), 2) << object_file();
}

// A viewer that drew nothing writes nothing at exit: a file changed by another program
// meanwhile stays as that program left it.
TEST_F(MarksSavedTest, AViewerThatDrewNothingLeavesTheFileAsItIs)
{
    Drawer a(*x, maps.path(), "500x400+0+0");
    ASSERT_NO_FATAL_FAILURE(a.start());
    const std::string other = "zarn.obj 1\npixmap  3\n\t370000N0760000W\n";
    write_file(maps.file("zarn.obj"), other);
    const auto st = a.v->close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << a.v->output();
    EXPECT_EQ(object_file(), other);
}

// A save that fails at File, Exit says so and the viewer stays open (here the object file
// is a link into a directory that is not there, so no file can be made).
TEST_F(MarksSavedTest, AFailedSaveAtExitKeepsTheViewerOpen)
{
    std::filesystem::create_symlink("/nonexistent-zarn-dir/zarn.obj", maps.file("zarn.obj"));
    Drawer a(*x, maps.path(), "700x560+0+0");
    ASSERT_NO_FATAL_FAILURE(a.start());
    ASSERT_NO_FATAL_FAILURE(a.draw_line(100, 100));
    // The background save already failed and said so once.
    const XWindow first = x->wait_window("Error");
    ASSERT_NE(first, 0u) << a.v->output();
    EXPECT_TRUE(wait_until([&] {
        return x->find_text(x->capture(x->geometry(first)), "Can't save the object file!").has_value();
    })) << a.v->save_screenshot("marks-save-failed");
    x->close_window(a.v->main_window());
    // The exit save fails again: the viewer is still there and says why.
    EXPECT_FALSE(a.v->wait_exit(milliseconds(2000)).has_value()) << "the viewer ended";
    EXPECT_TRUE(wait_until([&] {
        const XWindow w = x->find_window("Error");
        return w && x->find_text(x->capture(x->geometry(w)), "Can't save the object file!").has_value();
    }));
    EXPECT_TRUE(a.v->running());
}

}  // namespace

namespace {

// Lines drawn over an object file that this run keeps (another version, write-protected,
// or damaged and the user said no to its rewrite) are offered another file at exit; the
// kept file is as it was.
TEST_F(MarksSavedTest, DrawingsOverAKeptFileAreOfferedAnotherFile)
{
    struct Case {
        const char *name;
        std::string file;
        mode_t mode;
        bool asks_rewrite;   // damaged: the first save asks whether to rewrite it (No)
    };
    const Case cases[] = {
        {"newer version", "zarn.obj 2\npixmap  3\n\t480703N0113100E\n", 0644, false},
        {"write-protected", "zarn.obj 1\npixmap  3\n\t365800N0761500W\n", 0444, false},
        {"damaged", "zarn.obj 1\ncomplex 4\n\t365800N0761500W\n\t365900N0761500W\ngarbage\n"
                    "\t370000N0761500W\n", 0644, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &e : std::filesystem::directory_iterator(maps.path()))
            if (e.path().extension() == ".obj") std::filesystem::remove(e.path());
        write_file(maps.file("zarn.obj"), c.file);
        ASSERT_EQ(::chmod(maps.file("zarn.obj").c_str(), c.mode), 0);
        Drawer d(*x, maps.path(), "700x560+0+0");
        ASSERT_NO_FATAL_FAILURE(d.start());
        // The start-up message about the file, acknowledged.
        // A dialog showing `text`, answered with its button labelled `button` (a gadget: found
        // by its label).
        auto answer = [&](const char *title, const char *button, const char *text) {
            const XWindow q = x->wait_window(title);
            ASSERT_NE(q, 0u) << d.v->output() << d.v->save_screenshot("marks-kept");
            ASSERT_TRUE(wait_until([&] { return x->find_text(x->capture(q), text).has_value(); }))
                << d.v->save_screenshot("marks-kept-text");
            // The button is looked for in a picture taken between two equal readings of the
            // dialog's place: a dialog still being laid out moves its buttons.
            std::optional<Rect> b;
            Rect g{};
            ASSERT_TRUE(wait_until([&] {
                g = x->geometry(q);
                b = x->find_text(x->capture(q), button);
                return b.has_value() && x->geometry(q) == g;
            })) << button << d.v->save_screenshot("marks-kept-button");
            x->click(g.x + b->x + b->width / 2, g.y + b->y + b->height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(q); })) << d.v->save_screenshot("marks-kept-click");
        };
        // The start-up message about the file, acknowledged.
        if (c.mode == 0644) {
            ASSERT_NO_FATAL_FAILURE(answer("Error", "OK", c.asks_rewrite ? "damaged" : "version"));
        }
        ASSERT_NO_FATAL_FAILURE(d.draw_line(100, 100));
        if (c.asks_rewrite) {
            ASSERT_NO_FATAL_FAILURE(answer("Warning", "Cancel", "only partly read"));
        }
        if (c.mode == 0444) {
            ASSERT_NO_FATAL_FAILURE(answer("Error", "OK", "write-protected"));
        }
        x->close_window(d.v->main_window());
        ASSERT_NO_FATAL_FAILURE(answer("Warning", "OK", "Save them to"));
        const auto st = d.v->wait_exit();
        ASSERT_TRUE(st && st->exited && st->code == 0) << d.v->output();
        EXPECT_EQ(read_file(maps.file("zarn.obj")), c.file) << "the kept file changed";
        std::string other;
        for (const auto &e : std::filesystem::directory_iterator(maps.path()))
            if (e.path().extension() == ".obj" && e.path().filename() != "zarn.obj")
                other = read_file(e.path().string());
        EXPECT_GE(lines_in(other), 1) << "no other file with the drawn line: " << other;
    }
}

}  // namespace
