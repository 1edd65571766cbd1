// `zarn --help` answers from the command line, without a display to open.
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
