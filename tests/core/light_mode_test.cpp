// A chart's colours for each light, from a header made here with and without its DSK/ and
// NGT/ sets: the header's own set where it has one, its RGB/ set dimmed by the common rule
// where it lacks it; and a print takes the day colours whatever the light.
#include "raster/kap_light.h"
#include "raster/kap_writer.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

using zarn::test::TempDir;

namespace {

const std::vector<KapRgb> kRgb = {{200, 100, 50}, {255, 255, 255}};

std::string chart(const TempDir &dir, bool with_sets)
{
    KapWriteOptions o;
    if (with_sets) o.extra_records = {"DSK/1,10,20,30", "DSK/2,40,50,60", "NGT/1,1,2,3", "NGT/2,4,5,6"};
    std::string error;
    const std::string bytes = kap_write(2, 1, {0, 1}, kRgb, o, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    const std::string path = dir.file(with_sets ? "sets.kap" : "plain.kap");
    zarn::test::write_file(path, bytes);
    return path;
}

}  // namespace

TEST(LightPalettes, TheHeadersSetElseItsRgbDimmed)
{
    TempDir dir;
    const struct {
        bool sets;
        Light light;
        KapRgb first, second;
    } cases[] = {
        {true, Light::day, {200, 100, 50}, {255, 255, 255}},
        {true, Light::dusk, {10, 20, 30}, {40, 50, 60}},
        {true, Light::night, {1, 2, 3}, {4, 5, 6}},
        {false, Light::day, {200, 100, 50}, {255, 255, 255}},
        {false, Light::dusk, {100, 50, 25}, {127, 127, 127}},
        {false, Light::night, {40, 20, 10}, {51, 51, 51}},
    };
    for (const auto &c : cases) {
        ChartPanel panel;
        std::string message;
        ASSERT_EQ(kap_open_file(panel, chart(dir, c.sets), &message), KapOpenError::none) << message;
        KapRgb out[256];
        ASSERT_EQ(kap_light_palette(panel, c.light, out), 2) << LightName(c.light);
        for (const auto &[got, want] : {std::pair{out[0], c.first}, std::pair{out[1], c.second}}) {
            EXPECT_EQ(got.red, want.red) << LightName(c.light) << (c.sets ? " sets" : " plain");
            EXPECT_EQ(got.green, want.green) << LightName(c.light);
            EXPECT_EQ(got.blue, want.blue) << LightName(c.light);
        }
        kap_close(panel);
    }
}

TEST(LightPalettes, APrintTakesTheDayColoursAndTheHooksRunOncePerChange)
{
    static int calls = 0;
    OnLightChanged([](Light) { ++calls; });
    SetCurrentLight(Light::night);
    SetCurrentLight(Light::night);
    EXPECT_EQ(calls, 1);
    {
        const PaperLight paper;
        EXPECT_EQ(CurrentLight(), Light::day);
    }
    EXPECT_EQ(CurrentLight(), Light::night);
    SetCurrentLight(Light::day);
    EXPECT_EQ(calls, 2);
}
