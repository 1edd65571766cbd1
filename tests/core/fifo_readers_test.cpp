// Every reader refuses a file that is not a regular file instead of blocking in open() on a
// FIFO nobody writes (the viewer hung at start-up on such a zarn.ini, help file, object file,
// chart, description or TIFF). A reader that blocks ends the test by the alarm.
#include "help/help_file.h"
#include "objects/object_file.h"
#include "profile/profile.h"
#include "raster/geotiff.h"
#include "base/file_mapping.h"
#include "mapview/map_catalogue.h"
#include "route/route_file.h"
#include "tests/testutil/testutil.h"
#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using zarn::test::run;
using zarn::test::TempDir;

namespace {

class FifoReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        ::alarm(20);   // a reader that blocks fails the test instead of hanging it
    }
    void TearDown() override { ::alarm(0); }
    TempDir dir;
    std::string fifo = dir.file("fifo");
};

TEST_F(FifoReaders, EveryReaderRefusesAFifo)
{
    const std::pair<const char *, std::function<bool()>> readers[] = {
        {"chart mapping", [&] { FileMapping m; return m.open(fifo); }},
        {"help file", [&] { HelpFile h; return h.open(fifo) == HelpFileStatus::ok; }},
        {"description", [&] { return read_map_description(fifo).has_value(); }},
        {"TIFF", [&] { GeoTiff g; return geotiff_open(g, fifo).ok(); }},
        {"object file", [&] { std::string b; return ReadObjectFileBytes(fifo.c_str(), b); }},
        {"route file", [&] { return route_read_file(fifo.c_str()).ok(); }},
    };
    for (const auto &[name, read] : readers) EXPECT_FALSE(read()) << name;
    // The profile store reads a FIFO profile as empty and answers defaults.
    EXPECT_EQ(PROFILE_ReadInt("General", "ddd", 7, fifo.c_str()), 7);
    PROFILE_Open(dir.file("other.ini").c_str());
}

TEST_F(FifoReaders, ToolRefusesAFifoHelpFile)
{
    const auto r = run({ZARN_TOOL_BIN, "hlp", "list", fifo});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1) << "killed";
}

}  // namespace
