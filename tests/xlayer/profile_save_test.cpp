// The viewer's saves of the profile: what the store hands back reaches standard error in the
// words it always had, one line each, and a failed save says so to its caller.
#include "profile/profile.h"
#include "shell/profile_save.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

TEST(ProfileSave, WhatTheStoreHandsBackIsToldOnStandardError)
{
    TempDir dir;
    struct Case {
        const char *name;
        const char *file;   // the profile's text before the save; null: its folder is missing
        bool saved;
        std::string told;   // standard error, PATH standing for the profile's path
    } cases[] = {
        {"missing folder", nullptr, false, "Warning: could not save profile file PATH\n"},
        {"broken header read again", "[General]\n[Broken\n", true,
         "PROFILE_Load: Invalid section header at line 2: '[Broken'\n"},
        {"a plain file", "[General]\nk=1\n", true, ""},
    };
    for (const Case &c : cases) {
        const std::string folder = dir.file(c.name);
        if (c.file) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            write_file(folder + "/zarn.ini", c.file);
        }
        const std::string path = folder + "/zarn.ini";
        (void)PROFILE_Open(path.c_str());
        (void)PROFILE_TakeWarnings();   // the first reading's, told at start-up
        PROFILE_WriteString("General", "k", "2", path.c_str());
        ::testing::internal::CaptureStderr();
        const bool saved = SaveProfile();
        std::string told = c.told;
        if (const auto at = told.find("PATH"); at != std::string::npos) told.replace(at, 4, path);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), told) << c.name;
        EXPECT_EQ(saved, c.saved) << c.name;
        if (!saved) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);   // the change waited for this save
            EXPECT_TRUE(SaveProfile()) << c.name;
        }
    }
}

}  // namespace
