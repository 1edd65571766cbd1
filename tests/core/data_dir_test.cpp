// Where the programs look for their installed data, and the help file after HOME.
#include "base/data_dir.h"
#include "base/build_config.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DataDir, TheVariableThenAnEarlierInstallationsMapsThenTheBuiltPrefix)
{
    const std::string built = "/usr/share/zarn", legacy = "/usr/local/zarn";
    struct Case {
        const char *env;
        bool legacy_has_map_db;
        std::string want;
        std::vector<std::string> help;
    } cases[] = {
        {nullptr, false, built, {built, legacy}},
        {"", false, built, {built, legacy}},     // set but empty counts as unset
        {nullptr, true, legacy, {built, legacy}},   // the old library's maps keep working
        {"/tmp/d", true, "/tmp/d", {"/tmp/d"}},     // the variable alone, for both
        {"/tmp/d", false, "/tmp/d", {"/tmp/d"}},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.env ? c.env : "(unset)") + (c.legacy_has_map_db ? " +legacy" : "");
        EXPECT_EQ(ChooseDataDir(c.env, built, legacy, c.legacy_has_map_db), c.want) << what;
        EXPECT_EQ(ChooseHelpDirs(c.env, built, legacy), c.help) << what;
    }
    // Built for the old place itself: one directory, looked in once.
    EXPECT_EQ(ChooseDataDir(nullptr, legacy, legacy, true), legacy);
    EXPECT_EQ(ChooseHelpDirs(nullptr, legacy, legacy), std::vector<std::string>{legacy});
}

TEST(DataDir, ThisProcessReadsTheVariable)
{
    const char *saved = std::getenv(kDataDirVariable);
    const std::string keep = saved ? saved : "";
    ::setenv(kDataDirVariable, "/somewhere/else", 1);
    EXPECT_EQ(DataDir(), "/somewhere/else");
    EXPECT_EQ(HelpFileDirs(), std::vector<std::string>{"/somewhere/else"});
    ::unsetenv(kDataDirVariable);
    EXPECT_EQ(HelpFileDirs().front(), ZARN_BUILT_DATADIR);
    if (saved) ::setenv(kDataDirVariable, keep.c_str(), 1);
}

}  // namespace
