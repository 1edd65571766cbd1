// Vector styles: choosing a style for the map scale, reading style texts, and the order lists
// of a real profile file.
#include "profile/profile.h"
#include "tests/testutil/testutil.h"
#include "vector/style_config.h"
#include "vector/vector_map.h"

#include <gtest/gtest.h>

#include <string>

using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

std::string block_text(const StyleBlock &b)
{
    if (b.text[0]) return b.text;
    return std::to_string(b.red) + "," + std::to_string(b.green) + "," + std::to_string(b.blue) + "," +
           std::to_string(b.width);
}

struct ScaleCase {
    const char *scale_value;
    unsigned scale;
    int enabled;
    const char *line, *fill;   // expected blocks when enabled
};

TEST(VectorStyle, TheFirstThresholdAboveTheScaleDecides)
{
    const ScaleCase cases[] = {
        {"", 1000, 0, nullptr, nullptr},
        {"-:0,0,0,1;-;-", 0, 1, "0,0,0,1", "-"},
        {"-:0,0,0,1;-;-", 4294967294u, 1, "0,0,0,1", "-"},
        {"50000:X 1000000:128,128,128,2;-;-", 49999, 0, nullptr, nullptr},
        {"50000:X 1000000:128,128,128,2;-;-", 50000, 1, "128,128,128,2", "-"},
        {"50000:X 1000000:128,128,128,2;-;-", 999999, 1, "128,128,128,2", "-"},
        {"50000:X 1000000:128,128,128,2;-;-", 1000000, 0, nullptr, nullptr},
        {"20000:0,0,255,1;200,200,255;- -:X", 19999, 1, "0,0,255,1", "200,200,255,0"},
        {"20000:0,0,255,1;200,200,255;- -:X", 20000, 0, nullptr, nullptr},
        {"  300:1,2,3,4;5,6,7;-\t -:X", 299, 1, "1,2,3,4", "5,6,7,0"},
    };
    for (const auto &c : cases) {
        StyleEntry e;
        EXPECT_TRUE(ChooseStyle(c.scale_value, c.scale, e));
        EXPECT_EQ(e.enabled, c.enabled) << c.scale_value << " at " << c.scale;
        if (!c.enabled) continue;
        EXPECT_EQ(block_text(e.line), c.line) << c.scale_value;
        EXPECT_EQ(block_text(e.fill), c.fill) << c.scale_value;
    }
}

TEST(VectorStyle, AThresholdThatIsNoNumberIsReportedAndTheEntryLeftOut)
{
    StyleEntry e;
    Result<void> chosen = ChooseStyle("abc:X", 10, e);
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.failure().message, "incorrect syntax: abc:X");
    EXPECT_EQ(e.enabled, 0);

    // Items after the bad one are not looked at, items before it have already decided.
    StyleEntry f;
    chosen = ChooseStyle("100:X zz:1,1,1,1;-;- -:2,2,2,2;-;-", 500, f);
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.failure().message, "incorrect syntax: zz:1,1,1,1;-;-");
    EXPECT_EQ(f.enabled, 0);
}

// A drawing's bad entry reaches its caller as the text standard error has always shown,
// once per entry and drawing; the rest of the list is read.
TEST(VectorStyle, ABadEntryIsLeftAsTheDrawingsDamage)
{
    TempDir dir;
    const std::string ini = dir.file("zarn.ini");
    write_file(ini, "[order]\r\ndatasets=A,B\r\n[dataset:A]\r\nscale=abc:X\r\n"
                    "[dataset:B]\r\nscale=-:1,1,1,1;-;-\r\n");
    PROFILE_Open(ini.c_str());
    VectorMap m;
    testing::internal::CaptureStderr();
    ReadConfig(m, ini.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(m.damage, "incorrect syntax: abc:X\n");
    EXPECT_EQ(m.datasets.entry[0].enabled, 0);
    EXPECT_EQ(m.datasets.entry[1].enabled, 1);
}

TEST(VectorStyle, PartsAreNumbersOrWords)
{
    struct Case {
        const char *text, *line, *fill, *point;
    } cases[] = {
        {"1,2,3,4;5,6,7;8,9,10,11", "1,2,3,4", "5,6,7,0", "8,9,10,11"},
        {"1,2,3;-;dot", "1,2,3", "-", "dot"},          // too few numbers: the text is kept
        {";;", "-", "-", "-"},                          // empty parts count as none
        {"0,0,0,1", "0,0,0,1", "-", "-"},               // missing parts are none
        {"-;10,20,30;longwordbeyond", "-", "10,20,30,0", "longwordb"},   // word cut to its field
    };
    for (const auto &c : cases) {
        StyleEntry e;
        ParseStyle(c.text, e);
        EXPECT_EQ(block_text(e.line), c.line) << c.text;
        EXPECT_EQ(block_text(e.fill), c.fill) << c.text;
        EXPECT_EQ(block_text(e.point), c.point) << c.text;
    }
}

TEST(VectorStyle, ReadConfigFollowsTheProfilesOrderLists)
{
    TempDir dir;
    const std::string ini = dir.file("zarn.ini");
    std::string datasets;
    for (int i = 0; i < 18; ++i) datasets += (i ? "," : "") + std::string("D") + std::to_string(i);
    write_file(ini, "[order]\r\ndatasets=" + datasets +
                        "\r\nlayers=water,roads\r\nfeatures=A4*,H00H10\r\n"
                        "[dataset:D1]\r\nscale=-:1,1,1,1;-;-\r\nlabel=First\r\n"
                        "[layer:roads]\r\nscale=1000:X -:9,9,9,2;-;-\r\n"
                        "[feature:A4*]\r\nscale=-:X\r\n");
    PROFILE_Open(ini.c_str());
    VectorMap m;
    m.scale = 5000;
    ReadConfig(m, ini.c_str());
    ASSERT_EQ(m.datasets.count, 16);   // the table's capacity: the rest of the list is left out
    EXPECT_STREQ(m.datasets.entry[15].name, "D15");
    EXPECT_EQ(m.datasets.entry[0].enabled, 0);   // no scale key
    EXPECT_EQ(m.datasets.entry[1].enabled, 1);
    EXPECT_STREQ(m.datasets.entry[1].label, "First");
    ASSERT_EQ(m.layers.count, 2);
    EXPECT_STREQ(m.layers.entry[1].name, "roads");
    EXPECT_EQ(m.layers.entry[1].enabled, 1);
    EXPECT_EQ(m.layers.entry[1].line.width, 2);
    ASSERT_EQ(m.features.count, 2);
    EXPECT_EQ(m.features.entry[0].enabled, 0);

    // Read anew at every drawing: a smaller scale denominator changes the choice.
    m.scale = 500;
    ReadConfig(m, ini.c_str());
    EXPECT_EQ(m.layers.entry[1].enabled, 0);
    EXPECT_EQ(m.datasets.count, 16);
}

TEST(VectorStyle, WithoutAProfileTheDefaultWorldMapIsStyled)
{
    TempDir dir;
    const std::string ini = dir.file("none.ini");
    PROFILE_Open(ini.c_str());
    VectorMap m;
    m.scale = 77000000;   // the whole world in a 1024 x 768 window
    ReadConfig(m, ini.c_str());
    auto find = [](const auto &t, const char *name) -> const StyleEntry * {
        for (int i = 0; i < t.count; ++i)
            if (std::string(t.entry[i].name) == name) return &t.entry[i];
        return nullptr;
    };
    ASSERT_NE(find(m.datasets, "BACK"), nullptr);
    EXPECT_EQ(find(m.datasets, "BACK")->enabled, 1);
    EXPECT_EQ(find(m.datasets, "*")->enabled, 0);      // no counties at world scale
    EXPECT_EQ(find(m.datasets, "CITIES")->enabled, 1);
    EXPECT_EQ(find(m.layers, "shorelin")->enabled, 1);
    // Lakes at every scale, from the coarse set while the whole world is in view.
    EXPECT_EQ(find(m.datasets, "LAKES")->enabled, 1);
    EXPECT_EQ(find(m.layers, "water")->enabled, 1);
    EXPECT_EQ(find(m.features, "F51")->enabled, 1);
    EXPECT_EQ(find(m.features, "F13")->enabled, 0);
    m.scale = 300000;     // one county
    ReadConfig(m, ini.c_str());
    EXPECT_EQ(find(m.datasets, "*")->enabled, 1);
    EXPECT_EQ(find(m.layers, "counties")->enabled, 1);
    EXPECT_EQ(find(m.datasets, "LAKES")->enabled, 1);
    EXPECT_EQ(find(m.features, "F13")->enabled, 1);
    EXPECT_EQ(find(m.features, "F51")->enabled, 0);
    // The feature list keeps its documented default, the world map's codes after it.
    EXPECT_STREQ(m.features.entry[0].name, "A10A11A14");
    EXPECT_EQ(m.features.count, 28);
}

}  // namespace
