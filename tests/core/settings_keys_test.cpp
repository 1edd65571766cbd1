// The table of settings keys: each key found under its own section, defaults that read as
// their form says, and readers that get those defaults from an empty profile.
#include "base/data_dir.h"
#include "base/settings_keys.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "mapview/map_catalogue.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

TEST(SettingsKeys, EveryRowIsFoundAndItsDefaultReadsInItsForm)
{
    std::set<std::pair<std::string, std::string>> seen;
    for (const SettingKey *k : AllSettingKeys()) {
        SCOPED_TRACE(std::string(k->section) + "/" + k->key);
        EXPECT_TRUE(seen.emplace(k->section, k->key).second) << "listed twice";
        EXPECT_EQ(FindSettingKey(k->section, k->key), k);
        EXPECT_GT(k->size, 1u);
        if (!k->default_text)
            continue;
        EXPECT_LT(SettingDefaultText(*k).size(), k->size) << "default longer than its buffer";
        switch (k->form) {
        case SettingForm::on_off:
            EXPECT_TRUE(!std::strcmp(k->default_text, "on") || !std::strcmp(k->default_text, "off"));
            break;
        case SettingForm::integer:
            EXPECT_EQ(std::to_string(SettingDefaultInt(*k)), k->default_text);
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(FindSettingKey("Map Features", "Railroads"), &settings::kRailroads);
    EXPECT_EQ(FindSettingKey("General", "Nicecol"), nullptr);   // keys are spelled exactly
    EXPECT_EQ(FindSettingKey("Maps", "nicecol"), nullptr);      // and belong to their section
}

TEST(SettingsKeys, AnEmptyProfileReadsTheTableDefaults)
{
    TempDir dir;
    const std::string ini = dir.file("zarn.ini");
    write_file(ini, "[General]\nother=1\n");
    const char *p = ini.c_str();
    EXPECT_EQ(ReadSetting(settings::kMapdir, p), DataDir() + "/maps");
    EXPECT_EQ(ReadSetting(settings::kVmapdir, p), DataDir() + "/maps/vmap/");
    EXPECT_EQ(ReadSetting(settings::kCurrentMap, p), "world.des");
    EXPECT_TRUE(ReadSettingBool(settings::kNicecol, p));
    EXPECT_FALSE(ReadSettingBool(settings::kToolhelp, p));
    EXPECT_EQ(ReadSettingInt(settings::kDatum, p), 100);
    EXPECT_EQ(ReadSettingInt(settings::kProximityUnits, p), 3);
    EXPECT_EQ(ReadSetting(settings::kServer1, p), "");
    // A placement's default is the caller's.
    EXPECT_EQ(ReadSetting(settings::kLayoutDigispeed, "+5+6", p), "+5+6");
}

TEST(SettingsKeys, TextsAreCutToTheirBuffers)
{
    TempDir dir;
    const std::string ini = dir.file("zarn.ini");
    write_file(ini, "[Maps]\ncurrent=" + std::string(300, 'c') + "\n[General]\nunits=" +
                        std::string(40, 'u') + "\n");
    EXPECT_EQ(ReadSetting(settings::kCurrentMap, ini.c_str()), std::string(254, 'c'));
    EXPECT_EQ(ReadSetting(settings::kUnits, ini.c_str()), std::string(19, 'u'));
}

// The map shown by default is the current one until another is chosen: choosing one puts
// "world.des" into the history, and opening "world.des" itself changes nothing.
TEST(SettingsKeys, HistoryWithoutACurrentMapStartsFromTheDefaultMap)
{
    TempDir dir;
    const std::string ini = dir.file("zarn.ini");
    write_file(ini, "[General]\nmapdir=/maps\n");
    ASSERT_TRUE(note_map_history("world.des", ini.c_str()).ok());
    EXPECT_EQ(read_file(ini), "[General]\nmapdir=/maps\n");
    ASSERT_TRUE(note_map_history("a.des", ini.c_str()).ok());
    EXPECT_EQ(read_file(ini), "[General]\r\nmapdir=/maps\r\n[Maps]\r\nmap1=world.des\r\ncurrent=a.des\r\n");
}
