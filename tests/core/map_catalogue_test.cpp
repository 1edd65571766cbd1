// The map catalogue: map.db lines and chart sets, the directory and file checks, map
// descriptions, the dialog's tree and the [Maps] history, with the chart kind registered as
// the viewer registers it.
#include "mapview/map_catalogue.h"

#include "profile/profile.h"
#include "raster/bsb_kind.h"
#include "raster/kap.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

[[maybe_unused]] const bool chart_kind_registered = (RegisterMapFileKind(bsb_file_kind()), true);

// Chart-set fixtures are files in a temporary map directory, one record per CR LF line,
// read by the chart reader itself.
void write_sets(const TempDir &dir, const std::map<std::string, std::vector<std::string>> &sets)
{
    for (const auto &[name, records] : sets) {
        std::string text;
        for (const auto &r : records)
            text += r + "\r\n";
        write_file(dir.file(name), text);
    }
}

std::string with_dir(std::string s, const std::string &dir)
{
    for (auto at = s.find("$D"); at != std::string::npos; at = s.find("$D"))
        s.replace(at, 2, dir);
    return s;
}

std::string show(const MapDbEntry &e)
{
    return std::to_string(e.flags) + "|" + e.name.value_or("-") + "|" + e.file.value_or("-");
}

std::string show(const MapMessage &m)
{
    const char *kind = m.kind == MapMessage::Error ? "E" : m.kind == MapMessage::InternalError ? "I" : "F";
    return std::string(kind) + ":" + m.text + (m.system_error.empty() ? "" : "|" + m.system_error);
}

// A failure in the same form, with the dialog it goes to: "F" for one that ends the
// program, "E" for the error dialog.
std::string show(const char *kind, const Failure &f)
{
    return std::string(kind) + ":" + f.message + (f.system_error ? "|" + std::string(std::strerror(f.system_error)) : "");
}

struct DbCase {
    const char *name;
    std::string db;
    std::map<std::string, std::vector<std::string>> sets;  // chart-set files
    std::vector<std::string> entries;   // flags|name|file
    std::vector<std::string> messages;  // kind:text|system error; $D is the map directory
};

TEST(MapDb, Table)
{
    const std::string ten = "0123456789";
    std::string long_desc;
    for (int i = 0; i < 30; ++i)
        long_desc += ten;
    const std::vector<DbCase> cases = {
        {"skipped_lines",
         "# a comment\n indented.des Indented\n\ttabbed.des Tabbed\n\n#\nworld.des World map\n",
         {}, {"0|World map|world.des"}, {}},
        {"one_separator_then_the_rest",
         "a.des  two  spaces \nb.des\tTabbed name\nc.des\n",
         {},
         {"0| two  spaces |a.des", "0|Tabbed name|b.des", "0|c.des|c.des"}, {}},
        {"crlf_lines", "a.des Alpha\r\n\r\nb.des\r\n", {}, {"0|Alpha|a.des", "0|b.des|b.des"}, {}},
        {"chk_1_is_one_panel",
         "harbor.bsb Harbor set\nafter.des After\n",
         {{"harbor.bsb", {"VER/3.0", "CHK/1,532", "K01/NA=Harbor,NU=532,FN=HARBOR_1.KAP"}}},
         {"2|Harbor|HARBOR_1.KAP", "0|After|after.des"}, {}},
        {"chk_n_is_a_group_of_panels",
         "sound.BSB Pamlico Sound\nplain.des Plain\n",
         {{"sound.BSB",
           {"CHK/3,1,2,3", "K01/NA=North,FN=s_1.kap", "K02/NA=Middle,NU=2,TY=BASE",
            "    FN=S_2.KAP", "K03/FN=s_3.kap,NA=South"}}},
         {"1|Pamlico Sound|-", "6|North|s_1.kap", "6|Middle|S_2.KAP", "6|South|s_3.kap",
          "0|Plain|plain.des"},
         {}},
        {"missing_fields_are_reported_and_entries_kept",
         "a.bsb A\nb.bsb B\n",
         {{"a.bsb", {"CHK/2", "K01/NA=One", "K02/NU=2"}}, {"b.bsb", {"CHK/1", "K01/FN=b.kap"}}},
         {"1|A|-", "6|One|-", "6|-|-", "2|-|b.kap"},
         {"I:No BSB FN= record!", "I:No BSB NA= record!", "I:No BSB FN= record!",
          "I:No BSB NA= record!"}},
        {"panels_outside_the_map_directory_lose_their_file",
         "up.bsb Up\none.bsb One\n",
         {{"up.bsb", {"CHK/3", "K01/NA=A,FN=../../etc/passwd", "K02/NA=B,FN=/etc/passwd", "K03/NA=C,FN=.."}},
          {"one.bsb", {"CHK/1", "K01/NA=D,FN=sub/d.kap"}}},
         {"1|Up|-", "6|A|-", "6|B|-", "6|C|-", "2|D|-"},
         {"E:Chart set up.bsb names a panel outside the map directory: ../../etc/passwd",
          "E:Chart set up.bsb names a panel outside the map directory: /etc/passwd",
          "E:Chart set up.bsb names a panel outside the map directory: ..",
          "E:Chart set one.bsb names a panel outside the map directory: sub/d.kap"}},
        {"no_or_bad_panel_count_gives_nothing",
         "none.bsb N\nword.bsb W\nzero.bsb Z\nneg.bsb M\nok.des OK\n",
         {{"none.bsb", {"VER/3.0"}}, {"word.bsb", {"CHK/x"}}, {"zero.bsb", {"CHK/0"}},
          {"neg.bsb", {"CHK/-2,K01/NA=x"}}},
         {"0|OK|ok.des"}, {}},
        {"unreadable_chart_set_skips_its_line",
         "missing.bsb Missing\nnext.des Next\n", {},
         {"0|Next|next.des"}, {"E:bsb_open_bsb: $D/missing.bsb|No such file or directory"}},
        {"bsb_needs_the_suffix",
         "bsb Short\nx.bsbx Not a set\n", {}, {"0|Short|bsb", "0|Not a set|x.bsbx"}, {}},
        {"overlong_line_is_cut_not_split",
         "long.des " + long_desc + "\nnext.des Next\n", {},
         {"0|" + long_desc.substr(0, 254 - 9) + "|long.des", "0|Next|next.des"}, {}},
        {"nul_ends_a_line", std::string("a.des A\0junk\nb.des B", 20), {},
         {"0|A|a.des", "0|B|b.des"}, {}},
    };
    for (const DbCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_sets(dir, c.sets);
        MapDatabase db = parse_map_db(c.db, dir.path());
        std::vector<std::string> entries, messages;
        for (const auto &e : db.entries)
            entries.push_back(show(e));
        for (const auto &m : db.messages)
            messages.push_back(show(m));
        EXPECT_EQ(entries, c.entries);
        std::vector<std::string> want;
        for (const auto &m : c.messages)
            want.push_back(with_dir(m, dir.path()));
        EXPECT_EQ(messages, want);
    }
}

TEST(MapDb, RealChartSetOfElevenPanels)
{
    ZARN_REQUIRE_DATA("charts/12205/12205.BSB");
    TempDir dir;
    // The map directory links to the real files (upper-case names, as NOAA ships them).
    for (const auto &e : std::filesystem::directory_iterator(zarn::test::data_path("charts/12205")))
        std::filesystem::create_symlink(e.path(), dir.file(e.path().filename().string()));
    write_file(dir.file("map.db"), "# NOAA\n12205.BSB Cape Henry to Pamlico Sound\n");
    EXPECT_TRUE(check_map_directory(dir.path()));
    auto db = read_map_db(dir.path());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->messages.empty());
    const std::string base = "CAPE HENRY-PAMLICO SND INCL ALBEMARLE SND VA-NC";
    const std::vector<std::string> want = {
        "1|Cape Henry to Pamlico Sound|-",
        "6|ROANOKE ISLAND & OREGON INLET  INSET 1|12205_5.KAP",
        "6|" + base + "|12205_6.KAP",
        "6|SCUPPERNONG RIVER EXTENSION|12205_7.KAP",
        "6|PERQUIMANS RIVER EXTENSION|12205_8.KAP",
        "6|LITTLE RIVER EXTENSION|12205_12.KAP",
        "6|" + base + "|12205_10.KAP",
        "6|CHOWAN RIVER EXTENSION|12205_11.KAP",
        "6|" + base + "|12205_1.KAP",
        "6|RUDEE INLET  INSET 2|12205_2.KAP",
        "6|" + base + "|12205_3.KAP",
        "6|" + base + "|12205_4.KAP",
    };
    std::vector<std::string> got;
    for (const auto &e : db->entries)
        got.push_back(show(e));
    EXPECT_EQ(got, want);

    // Each panel passes "OK" under the name it has on disk and opens as a chart.
    auto tree = map_tree(db->entries);
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_EQ(tree[0].members.size(), 11u);
    for (const MapDbEntry *panel : tree[0].members) {
        SCOPED_TRACE(*panel->file);
        auto choice = choose_map_entry(dir.path(), *panel);
        ASSERT_TRUE(choice) << choice.failure().message;
        EXPECT_EQ(choice->file, *panel->file);
        EXPECT_EQ(choice->type, MAP_BSB);
        ChartPanel chart;
        ASSERT_TRUE(kap_open_chart(chart, dir.path(), choice->file));
        EXPECT_GT(chart.width, 0);
    }
}

TEST(MapDb, ManyEntriesAreAllKept)
{
    std::string text;
    for (int i = 0; i < 2500; ++i)
        text += "m" + std::to_string(i) + ".des Map " + std::to_string(i) + "\n";
    MapDatabase db = parse_map_db(text, "/maps");
    ASSERT_EQ(db.entries.size(), 2500u);
    EXPECT_EQ(show(db.entries[1000]), "0|Map 1000|m1000.des");
    EXPECT_EQ(show(db.entries[2499]), "0|Map 2499|m2499.des");
}

TEST(MapDb, CorruptPanelCountIsBounded)
{
    TempDir dir;
    write_sets(dir, {{"huge.bsb", {"CHK/2147483647"}}});
    MapDatabase db = parse_map_db("huge.bsb Huge\n", dir.path());
    EXPECT_EQ(db.entries.size(), 1u + 999u);
}

// The database is a value its reader hands back: each reading stands alone.
TEST(MapDb, OpenNextCloseAndReopen)
{
    TempDir dir;
    Result<MapDatabase> missing = read_map_db(dir.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(show("F", missing.failure()), "F:Can't open map database!\n|No such file or directory");

    write_sets(dir, {{"s.bsb", {"CHK/2", "K01/NA=P1,FN=p1.kap", "K02/NA=P2,FN=p2.kap"}}});
    write_file(dir.file("map.db"), "s.bsb Set\nplain.des Plain\n");
    Result<MapDatabase> first = read_map_db(dir.path());
    ASSERT_TRUE(first);
    std::vector<std::string> seen;
    for (const MapDbEntry &e : first->entries)
        seen.push_back(show(e));
    EXPECT_EQ(seen, (std::vector<std::string>{"1|Set|-", "6|P1|p1.kap", "6|P2|p2.kap", "0|Plain|plain.des"}));

    // Entries of a former reading leave no flags behind, and the former reading is unchanged.
    write_file(dir.file("map.db"), "a.des A\nb.des B\nc.des C\nd.des D\n");
    Result<MapDatabase> second = read_map_db(dir.path());
    ASSERT_TRUE(second);
    seen.clear();
    for (const MapDbEntry &e : second->entries)
        seen.push_back(show(e));
    EXPECT_EQ(seen, (std::vector<std::string>{"0|A|a.des", "0|B|b.des", "0|C|c.des", "0|D|d.des"}));
    EXPECT_EQ(first->entries.size(), 4u);
    EXPECT_EQ(show(first->entries[1]), "6|P1|p1.kap");
}

TEST(MapDb, TreeFoldsGroupsOverTheirPanels)
{
    TempDir dir;
    write_sets(dir, {{"s.bsb", {"CHK/2", "K01/NA=P1,FN=p1.kap", "K02/NA=P2,FN=p2.kap"}},
                     {"one.bsb", {"CHK/1", "K01/NA=Solo,FN=solo.kap"}}});
    MapDatabase db = parse_map_db("a.des A\ns.bsb Set\none.bsb One\nb.des B\n", dir.path());
    auto tree = map_tree(db.entries);
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(*tree[0].entry->name, "A");
    EXPECT_TRUE(tree[1].is_group());
    ASSERT_EQ(tree[1].members.size(), 2u);
    EXPECT_EQ(*tree[1].members[1]->name, "P2");
    EXPECT_FALSE(tree[2].is_group());  // a one-panel set is a plain leaf
    EXPECT_EQ(*tree[2].entry->name, "Solo");
    EXPECT_TRUE(tree[3].members.empty());
}

TEST(MapDirectory, Checks)
{
    TempDir dir;
    const std::string d = dir.path();
    ::mkdir((d + "/good").c_str(), 0755);
    write_file(d + "/good/map.db", "");
    write_file(d + "/plainfile", "");
    ::mkdir((d + "/empty").c_str(), 0755);
    ::mkdir((d + "/dbdir").c_str(), 0755);
    ::mkdir((d + "/dbdir/map.db").c_str(), 0755);
    const std::string enoent = "No such file or directory";
    struct Row {
        std::string mapdir;
        std::string want;  // empty: fine
    } rows[] = {
        {d + "/good", ""},
        {d + "/missing", "F:There is a problem with your map directory\n" + d + "/missing\n\nAborting...\n|" + enoent},
        {d + "/plainfile", "F:" + d + "/plainfile is listed as your map directory,\nbut it is not a directory!\n\nAborting..."},
        {d + "/empty", "F:There is a problem with your map database\n" + d + "/empty/map.db\n\nAborting...\n|" + enoent},
        {d + "/dbdir", "F:" + d + "/dbdir/map.db is listed as your map database,\nbut it is not a regular file!\n\nAborting..."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mapdir);
        const Result<void> m = check_map_directory(r.mapdir);
        EXPECT_EQ(m ? "" : show("F", m.failure()), r.want);
    }
}

TEST(MapFile, ChecksWithCaseFallback)
{
    TempDir dir;
    const std::string d = dir.path();
    for (const char *f : {"lower.kap", "UPPER.KAP", "Mixed.Kap", "mixed.kap", "world.des"})
        write_file(d + "/" + f, "x");
    ::mkdir((d + "/sub.des").c_str(), 0755);
    struct Row {
        const char *name;
        bool fold;
        const char *found;    // name afterwards, or null when the check fails
        std::string message;  // the error text on failure
    } rows[] = {
        {"lower.kap", true, "lower.kap", ""},
        {"LOWER.KAP", true, "lower.kap", ""},
        {"UPPER.KAP", true, "UPPER.KAP", ""},  // no lower-case file: the name as written
        {"Mixed.Kap", true, "mixed.kap", ""},  // the folded name wins when both exist
        // Neither the folded nor the written name: the file under any case.
        {"Upper.Kap", true, "UPPER.KAP", ""},
        {"upper.kap", true, "UPPER.KAP", ""},
        {"none.kap", true, nullptr, "E:  File does not exist: \n\n" + d + "/none.kap\n"},
        {"UPPER.KAP", false, "UPPER.KAP", ""},
        {"World.des", false, nullptr, "E:  File does not exist: \n\n" + d + "/World.des\n"},
        {"world.des", false, "world.des", ""},
        {"sub.des", false, nullptr, "E:  Not a regular file: \n\n" + d + "/sub.des"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.fold ? " folded" : ""));
        const Result<std::string> found = check_map_file(d, r.name, r.fold);
        EXPECT_EQ(found.ok(), r.found != nullptr);
        if (r.found)
            EXPECT_EQ(found.value(), r.found);
        else
            EXPECT_EQ(show("E", found.failure()), r.message);
    }
    if (::geteuid() != 0) {
        write_file(d + "/locked.des", "x");
        ::chmod((d + "/locked.des").c_str(), 0);
        const Result<std::string> found = check_map_file(d, "locked.des", false);
        ASSERT_FALSE(found);
        EXPECT_EQ(show("E", found.failure()), "E:  Can't open for read: \n\n" + d + "/locked.des");
    }

    // What "OK" does with an entry.
    MapDbEntry panel{"P", "UPPER.KAP", MAPDB_PANEL | MAPDB_MEMBER, MAP_BSB};
    auto c = choose_map_entry(d, panel);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->file, "UPPER.KAP");
    EXPECT_EQ(c->type, MAP_BSB);
    c = choose_map_entry(d, MapDbEntry{"W", "world.des", 0});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, MAP_IMAGE);
    const Result<MapChoice> group = choose_map_entry(d, MapDbEntry{"G", std::nullopt, MAPDB_GROUP});
    ASSERT_FALSE(group);
    EXPECT_EQ(group.failure().message, "") << "a folder rings the bell and says nothing";
    // A chart listed by its own name, in any case, opens as a chart, found as a panel is.
    struct Single {
        const char *file;
        const char *found;
        int16_t type;
    } singles[] = {{"lower.KAP", "lower.kap", MAP_BSB},
                   {"UPPER.KAP", "UPPER.KAP", MAP_BSB},
                   {"upper.kap", "UPPER.KAP", MAP_BSB},
                   {"Mixed.Kap", "mixed.kap", MAP_BSB},
                   {"world.des", "world.des", MAP_IMAGE}};
    for (const Single &r : singles) {
        SCOPED_TRACE(r.file);
        c = choose_map_entry(d, MapDbEntry{"S", r.file, 0});
        ASSERT_TRUE(c);
        EXPECT_EQ(c->file, r.found);
        EXPECT_EQ(c->type, r.type);
    }
}

TEST(MapDb, RepeatedTitlesAreToldApartByTheirFileNames)
{
    const std::vector<MapDbEntry> entries = {
        {"CAPE HATTERAS", std::nullopt, MAPDB_GROUP},
        {"ROANOKE SOUND", "12205/12205_1.KAP", MAPDB_PANEL | MAPDB_MEMBER},
        {"INSETS", "12205/12205_2.KAP", MAPDB_PANEL | MAPDB_MEMBER},
        {"INSETS", "12205/12205_3.KAP", MAPDB_PANEL | MAPDB_MEMBER},
        {"World", "world.des", 0},
        {"INSETS", "insets.des", 0},      // the same title elsewhere in the list
        {"CAPE HATTERAS", "ch.des", 0},   // a map named as a group: the group is no map
        {std::nullopt, "nameless.kap", MAPDB_PANEL},
    };
    const std::vector<std::string> want = {
        "CAPE HATTERAS", "ROANOKE SOUND", "INSETS (12205_2.KAP)", "INSETS (12205_3.KAP)",
        "World", "INSETS (insets.des)", "CAPE HATTERAS", "",
    };
    EXPECT_EQ(map_entry_labels(entries), want);
}

TEST(MapFile, DescriptionOrSomethingElse)
{
    const std::string tiff_head("II*\0\x08\0\0\0", 8);
    const std::string gzip_head("\x1f\x8b\x08\0", 4);
    struct Row {
        const char *label;
        std::string head;
        bool description;
    } rows[] = {
        {"description", "Chesapeake Bay\r\nchesapeake.tif\r\nDRG\r\n", true},
        {"latin1_and_utf8_titles", "Baie des Chaleurs \xe9t\xc3\xa9\n\tpicture\n", true},
        {"empty", "", true},
        {"tiff", tiff_head, false},
        {"gzip", gzip_head, false},
        {"xpm_picture", "/* XPM */\nstatic char *x[] = {\n", false},
        {"nul_in_text", std::string("Title\nimage\0\n", 13), false},
        {"escape_code", "Title\x1b[0m\n", false},
    };
    TempDir dir;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(is_description_text(r.head), r.description);
        write_file(dir.file("m"), r.head);
        EXPECT_EQ(file_is_description(dir.file("m")), r.description);
    }
    EXPECT_EQ(unknown_map_file_text("/maps", "photo.png"),
              "  Not a map file of a known kind: \n\n/maps/photo.png\n\nA map is a chart (.kap) or a map description file.");
}

TEST(MapDescriptionFile, Table)
{
    std::string long_title(300, 't');
    struct Row {
        const char *name;
        std::string text;
        std::vector<std::string> want;  // title, line2 .. line6
        int16_t type;
        bool geotiff;
    } rows[] = {
        {"six_lines", "Title\nworld\n\n4500N,07500W,10,20\n4400N,07400W,30,40\nsix\nseven\n",
         {"Title", "world", "", "4500N,07500W,10,20", "4400N,07400W,30,40", "six"}, MAP_IMAGE, false},
        {"crlf_and_cut_at_cr", "Woodbury\r\no39075g2.tif\r\nDRG\r\nx\ry\n",
         {"Woodbury", "o39075g2.tif", "DRG", "x", "", ""}, MAP_IMAGE, true},
        {"empty_second_line_is_vector", "World\n\n\n4500N\n", {"World", "", "", "4500N", "", ""},
         MAP_VECTOR, false},
        {"drg_exactly", "T\nimg.tif\nDRG \n", {"T", "img.tif", "DRG ", "", "", ""}, MAP_IMAGE, false},
        {"missing_lines_are_empty", "Only a title", {"Only a title", "", "", "", "", ""}, MAP_VECTOR, false},
        {"overlong_line_is_cut_not_split", long_title + "\nimage\n",
         {long_title.substr(0, 254), "image", "", "", "", ""}, MAP_IMAGE, false},
        {"empty_file", "", {"", "", "", "", "", ""}, MAP_VECTOR, false},
    };
    TempDir dir;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        write_file(dir.file("m.des"), r.text);
        auto d = read_map_description(dir.file("m.des"));
        ASSERT_TRUE(d);
        EXPECT_EQ((std::vector<std::string>{d->title, d->line2, d->line3, d->line4, d->line5, d->line6}), r.want);
        EXPECT_EQ(description_map_type(*d), r.type);
        EXPECT_EQ(description_is_geotiff(*d), r.geotiff);
    }
    EXPECT_FALSE(read_map_description(dir.file("none.des")));
}

TEST(MapType, StartupNames)
{
    struct Row {
        const char *name;
        int16_t type;
    } rows[] = {{"12205_5.kap", MAP_BSB}, {".kap", MAP_BSB}, {"kap", MAP_IMAGE},
                {"12205_5.KAP", MAP_BSB}, {"14988_2.Kap", MAP_BSB}, {"x.kap.des", MAP_IMAGE},
                {"world.des", MAP_IMAGE}, {"kap.des", MAP_IMAGE}};
    for (const Row &r : rows)
        EXPECT_EQ(startup_map_type("/nonexistent", r.name), r.type) << r.name;
}

TEST(MapHistory, ShiftsAndIgnoresTheCurrentMap)
{
    TempDir dir;
    std::string ini = dir.file("zarn.ini");
    write_file(ini, "[General]\nmapdir=/maps\n[Maps]\ncurrent=world.des\n");
    ASSERT_TRUE(note_map_history("a.des", ini.c_str()).ok());
    EXPECT_EQ(read_file(ini), "[General]\r\nmapdir=/maps\r\n[Maps]\r\ncurrent=a.des\r\nmap1=world.des\r\n");
    const std::string before = read_file(ini);
    ASSERT_TRUE(note_map_history("a.des", ini.c_str()).ok());
    EXPECT_EQ(read_file(ini), before);
    for (const char *m : {"b.des", "c.des", "d.des", "e.des", "f.des"})
        ASSERT_TRUE(note_map_history(m, ini.c_str()).ok());
    char buf[64];
    std::vector<std::string> got;
    for (const char *k : {"current", "map1", "map2", "map3", "map4", "map5"}) {
        PROFILE_ReadString("Maps", k, "", buf, sizeof buf, ini.c_str());
        got.push_back(buf);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"f.des", "e.des", "d.des", "c.des", "b.des", "a.des"}));
}

}  // namespace
