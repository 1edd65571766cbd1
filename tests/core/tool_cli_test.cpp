// zarn-tool's command dispatch: unknown words and missing words are usage errors.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

using zarn::test::run;

TEST(ToolCli, NoCommandIsUsageError)
{
    auto r = run({ZARN_TOOL_BIN});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: zarn-tool"), std::string::npos);
}

TEST(ToolCli, UnknownCommandIsNamed)
{
    auto r = run({ZARN_TOOL_BIN, "no-such-command"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown command 'no-such-command'"), std::string::npos);
}
