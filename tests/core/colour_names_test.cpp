// The colour name database read from an rgb.txt file: names match in any case, the first
// entry of a name wins, comments and malformed lines are passed over, and with no database
// nothing is known (the server is asked instead).
#include "shell/colour_names.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

using zarn::test::TempDir;
using zarn::test::write_file;

TEST(ColourNames, ReadsTheDatabaseAsTheServerMatchesIt)
{
    TempDir dir;
    const std::string path = dir.file("rgb.txt");
    write_file(path, "! comment line 1 2 3 ignored\n"
                     "255 250 250\t\tsnow\n"
                     "  0   0 128\t\tnavy blue\n"
                     "  0   0 128\t\tNavyBlue\n"
                     "  1   2   3\t\tnavy\n"
                     "  9   9   9\t\tNAVY\n"
                     "300   0   0\t\ttoo bright\n"
                     "12 34\t\tshort line\n"
                     " 10  20  30\t\tspaced name   \n");
    ASSERT_TRUE(LoadColourNames(path.c_str()));
    struct Case {
        const char *name;
        bool known;
        ColourRgb rgb;
    } cases[] = {
        {"snow", true, {0xffff, 0xfafa, 0xfafa}},
        {"SNOW", true, {0xffff, 0xfafa, 0xfafa}},
        {"Navy Blue", true, {0, 0, 0x8080}},
        {"navyblue", true, {0, 0, 0x8080}},
        {"navy", true, {0x0101, 0x0202, 0x0303}},   // the first of two entries
        {"spaced name", true, {0x0a0a, 0x1414, 0x1e1e}},
        {"spaced name ", false, {}},
        {"too bright", false, {}},
        {"short line", false, {}},
        {"comment line", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        ColourRgb got{1, 1, 1};
        EXPECT_EQ(LookupColourName(c.name, got), c.known) << '"' << c.name << '"';
        if (c.known) {
            EXPECT_EQ(got.red, c.rgb.red) << c.name;
            EXPECT_EQ(got.green, c.rgb.green) << c.name;
            EXPECT_EQ(got.blue, c.rgb.blue) << c.name;
        }
    }

    ColourRgb got{};
    EXPECT_FALSE(LoadColourNames(dir.file("missing.txt").c_str()));
    EXPECT_FALSE(LookupColourName("snow", got));
    LoadColourNames(InstalledColourNames());
}
