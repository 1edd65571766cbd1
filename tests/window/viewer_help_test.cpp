// `--help` and `--version` answer from the command line, without a display to open.
#include "base/build_config.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

using namespace zarn::test;

TEST(ViewerHelp, PrintsItsOptionsWithoutADisplay)
{
    for (const char *flag : {"--help", "-help", "-h"}) {
        SCOPED_TRACE(flag);
        const RunResult r = run({"env", "-u", "DISPLAY", "HOME=/nonexistent", ZARN_VIEWER_BIN, flag});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("usage: zarn", 0), 0u) << r.out;
        for (const char *option : {"-geometry", "-xrm", "-font", "zarn.ini", "server1"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        EXPECT_EQ(r.err, "");
    }
}

TEST(ViewerHelp, EachProgramTellsTheProjectVersion)
{
    const struct {
        const char *binary, *name;
    } programs[] = {{ZARN_VIEWER_BIN, "zarn"}, {ZARN_TOOL_BIN, "zarn-tool"},
                    {ZARN_GPSSERVER_BIN, "zarn-gpsserver"}};
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        const RunResult r = run({"env", "-u", "DISPLAY", p.binary, "--version"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(p.name) + " " + ZARN_VERSION + "\n");
        EXPECT_EQ(r.err, "");
    }
}
