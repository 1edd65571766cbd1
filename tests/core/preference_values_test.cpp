// What the preferences dialog reads from the profile and what its OK writes back.
#include "app/preference_values.h"
#include "profile/profile.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

using zarn::test::TempDir;

TEST(PreferenceValues, ServerSettingSplitsAtTheFirstColon)
{
    struct Case {
        const char *setting, *host, *port;
    } cases[] = {
        {"127.0.0.1:5678", "127.0.0.1", "5678"},
        {"localhost:2947", "localhost", "2947"},
        {"localhost", "localhost", "5678"},     // no colon
        {"localhost:", "localhost", "5678"},    // nothing after it
        {"", "", "5678"},
        {"::1:99", "", ":1:99"},                // the first colon splits
    };
    for (const Case &c : cases) {
        std::string host, port;
        SplitServerSetting(c.setting, host, port);
        EXPECT_EQ(host, c.host) << c.setting;
        EXPECT_EQ(port, c.port) << c.setting;
    }
}

TEST(PreferenceValues, StoredIndicesOutsideTheirListsShowTheDefaults)
{
    TempDir d;
    const std::string path = d.file("zarn.ini");
    zarn::test::write_file(path, "[Routes]\ncolor=9\naction=-1\nunits=6\n[Maps]\ndatum=400\n"
                                 "ellipsoid=23\n[Printing]\npapersize=7\ndestination=Printer\n");
    PROFILE_Open(path.c_str());
    const PreferenceValues v = ReadPreferenceValues(path.c_str(), 3, 2, false, true, false);
    EXPECT_EQ(v.route_colour, 2);
    EXPECT_EQ(v.alarm_action, 0);
    EXPECT_EQ(v.proximity_units, 3);
    EXPECT_EQ(v.datum, 100);
    EXPECT_EQ(v.ellipsoid, 20);
    EXPECT_EQ(v.paper_size, 0);
    EXPECT_EQ(v.print_destination, 1);   // only "printer" exactly prints
    EXPECT_EQ(v.coord_format, 3);
    EXPECT_EQ(v.proximity, "150");
    EXPECT_EQ(v.port, "5678");
}

TEST(PreferenceValues, OkWritesEveryKeyWithItsTextForm)
{
    TempDir d;
    const std::string path = d.file("zarn.ini");
    PROFILE_Open(path.c_str());
    PreferenceValues v = ReadPreferenceValues(path.c_str(), 1, 3, true, false, true);
    v.print_destination = 0;
    v.print_orientation = 1;
    v.proximity = "abc";   // the field's text as it stands
    WritePreferenceValues(v, path.c_str());
    ASSERT_TRUE(PROFILE_Flush().ok());
    const std::string text = zarn::test::read_file(path);
    for (const char *line :
         {"ddd=1", "server1=:5678", "units=nautical", "nicecol=on", "useutc=off", "datum=100",
          "ellipsoid=20", "papersize=0", "destination=printer", "orientation=landscape",
          "printcommand=lpr", "filename=zarn.ps", "color=2", "action=0", "proximity=abc",
          "units=3"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}
