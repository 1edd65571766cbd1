// The viewer starts whatever file its start-up reads turns out to be a FIFO nobody writes
// (it used to block for ever in open()): the profile, the help file, the object file, the
// current chart, a description and the TIFF it names.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using namespace zarn::test;

namespace {

TEST(FifoStart, TheViewerStartsPastAFifoInEveryPlaceItReads)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    struct Case {
        const char *name;
        const char *fifo;        // relative to HOME
        const char *current;     // [Maps] current, or null for the default
        const char *des_text;    // a description written as maps/fifo.des, or null
    } cases[] = {
        {"profile", "zarn.ini", nullptr, nullptr},
        {"help file", "zarn.hlp", nullptr, nullptr},
        {"object file", "maps/zarn.obj", nullptr, nullptr},
        {"chart", "maps/fifo.kap", "fifo.kap", nullptr},
        {"description", "maps/fifo.des", "fifo.des", nullptr},
        {"TIFF", "maps/fifo.tif", "fifo.des",
         "Fifo\nfifo.tif\nDRG\n395230N0751500W, 0, 0\n394500N0750730W, 6000, 7350\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XServer x;
        Viewer::Options o;
        if (c.current) o.sections = std::string("[Maps]\r\ncurrent=") + c.current + "\r\n";
        o.prepare = [&](const std::string &home) {
            const std::string path = home + "/" + c.fifo;
            ::unlink(path.c_str());
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
            if (c.des_text) write_file(home + "/maps/fifo.des", c.des_text);
        };
        Viewer v(x, o);
        ASSERT_NE(v.wait_main_window(), 0u) << "no main window: blocked on the FIFO? " << v.output();
        // The first map opened (or refused with a message), and the event loop still answers
        // after the reads that follow it.
        EXPECT_TRUE(wait_until([&] {
            return x.title(v.main_window()) != "Kelvor Map Viewer - [none]" || x.find_window("Error") != 0;
        })) << v.save_screenshot("fifo-start");
        EXPECT_FALSE(v.widgets(true).nodes.empty()) << "the viewer does not answer";
        EXPECT_TRUE(v.running());
    }
}

}  // namespace
