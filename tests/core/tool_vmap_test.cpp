// zarn-tool vmap build on small sources made here: GeoJSON countries (one crossing 180
// degrees the way spherical sources write it), lakes at two levels of detail, a US file with
// nation, states and counties, and a cities file in all-the-cities' encoding. The directory
// it writes is read back with the drawing's own readers.
#include "tests/testutil/testutil.h"
#include "vector/mapped_file.h"
#include "vector/vmap_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using zarn::test::file_exists;
using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// A polygon feature; further rings are its holes.
std::string polygon(const std::string &name, const std::string &id, const std::string &ring,
                    const std::vector<std::string> &holes = {})
{
    std::string rings = "[" + ring + "]";
    for (const auto &h : holes) rings += ",[" + h + "]";
    return R"({"type":"Feature","properties":{"name":")" + name + R"(","id":")" + id +
           R"("},"geometry":{"type":"Polygon","coordinates":[)" + rings + "]}}";
}

// A box ring from west, south, east, north in degrees.
std::string box(double w, double s, double e, double n)
{
    auto pt = [](double x, double y) { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; };
    return pt(w, s) + "," + pt(e, s) + "," + pt(e, n) + "," + pt(w, n) + "," + pt(w, s);
}

std::string collection(const std::vector<std::string> &features)
{
    std::string s = R"({"type":"FeatureCollection","features":[)";
    for (size_t i = 0; i < features.size(); ++i) s += (i ? "," : "") + features[i];
    return s + "]}";
}

// all-the-cities: length-delimited messages; name 2, population 9, longitude 10 and
// latitude 11 as zigzag deltas in 1e-5 degrees.
void varint(std::string &o, uint64_t v)
{
    while (v >= 0x80) {
        o.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    o.push_back(char(v));
}
std::string cities(const std::vector<std::tuple<std::string, uint64_t, double, double>> &list)
{
    std::string out;
    int64_t plon = 0, plat = 0;
    for (const auto &[name, pop, lon, lat] : list) {
        std::string m;
        varint(m, 2 << 3 | 2);
        varint(m, name.size());
        m += name;
        varint(m, 9 << 3);
        varint(m, pop);
        int64_t ilon = int64_t(lon * 1e5), ilat = int64_t(lat * 1e5);
        auto zz = [](int64_t v) { return uint64_t((v << 1) ^ (v >> 63)); };
        varint(m, 10 << 3);
        varint(m, zz(ilon - plon));
        varint(m, 11 << 3);
        varint(m, zz(ilat - plat));
        plon = ilon, plat = ilat;
        varint(out, m.size());
        out += m;
    }
    return out;
}

// A virtual dataset that gives dir's nation.json, states.json and counties.json the layer
// names of one US source, as us.vrt.
void write_us_vrt(const TempDir &dir)
{
    std::string vrt = "<OGRVRTDataSource>";
    for (const char *layer : {"nation", "states", "counties"})
        vrt += std::string("<OGRVRTLayer name=\"") + layer + "\"><SrcDataSource>" +
               dir.file(std::string(layer) + ".json") + "</SrcDataSource></OGRVRTLayer>";
    write_file(dir.file("us.vrt"), vrt + "</OGRVRTDataSource>");
}

struct Tile {
    std::vector<SummaryRecord> records;
    std::vector<ObjectHeader> objects;
    std::vector<std::string> names;
};

Tile read_tile(const std::string &base)
{
    Tile t;
    MappedFile sum, obj;
    EXPECT_TRUE(sum.open(base + ".sum")) << base;
    EXPECT_TRUE(obj.open(base + ".obj")) << base;
    EXPECT_TRUE(file_exists(base + ".lyr")) << base;
    for (size_t at = 0; at + 32 <= sum.size(); at += 32) {
        SummaryRecord r = ReadSummaryRecord(sum.data() + at);
        ObjectHeader h;
        EXPECT_TRUE(ReadObjectHeader(obj.data(), obj.size(), r.offset, h));
        t.records.push_back(r);
        t.objects.push_back(h);
        t.names.emplace_back(reinterpret_cast<const char *>(obj.data() + r.offset + 68), obj.data()[r.offset + 67]);
    }
    for (auto &h : t.objects) h.vertices = nullptr;   // the mapping goes with this function
    return t;
}

TEST(ToolVmap, BuildsRegionsCountyTilesAndPlacesFromRealFormats)
{
    TempDir dir;
    // Fiji as a spherical source writes it: one ring stepping from 180 to -180 and back,
    // each time from a vertex short of 180 (as Wrangel Island's 179.9568).
    const std::string fiji = "[178,-17],[179.9568,-17],[-180,-17],[-179,-17],[-179,-16],[-180,-16],[179.96,-16],[178,-16],[178,-17]";
    write_file(dir.file("countries.json"),
               collection({polygon("France", "250", "[2,46],[4,46],[4,48],[2,48],[2,46]"),
                           polygon("Fiji", "242", fiji),
                           polygon("United States of America", "840", "[-100,30],[-90,30],[-90,40],[-100,40],[-100,30]")}));
    // The US file holds three layers, as us-atlas does.
    write_file(dir.file("nation.json"), collection({polygon("US", "", "[-100,30],[-90,30],[-90,39],[-100,39],[-100,30]")}));
    write_file(dir.file("states.json"),
               collection({polygon("Kansas", "20", "[-100,37],[-95,37],[-95,39],[-100,39],[-100,37]")}));
    write_file(dir.file("counties.json"),
               collection({polygon("Ford", "20057", "[-100,37],[-99.5,37],[-99.5,38],[-100,38],[-100,37]"),
                           polygon("Gray", "20069", "[-99.5,37],[-99,37],[-99,38],[-99.5,38],[-99.5,37]")}));
    write_us_vrt(dir);
    write_file(dir.file("cities.pbf"), cities({{"Smallville", 1500, -99.8, 37.7},
                                               {"Paris", 2100000, 2.35, 48.85},
                                               {"Tiny", 500, 3, 47},
                                               {"S\xc3\xa3o Paulo", 12000000, -46.6, -23.5},
                                               {"\xc5\x81\xc3\xb3" "d\xc5\xba", 700000, 19.46, 51.77},
                                               {"Xi\xe2\x80\x99" "an", 8000000, 108.9, 34.3},
                                               {"\xc4\xb0zmir", 3000000, 27.14, 38.42},
                                               {"K\xc3\xb6ln", 1000000, 6.96, 50.94},
                                               {"\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", 11000000, 37.6, 55.75}}));
    const std::string out = dir.file("vmap");
    auto r = run({ZARN_TOOL_BIN, "vmap", "build", out, "--countries", dir.file("countries.json"), "--us",
                  dir.file("us.vrt"), "--cities", dir.file("cities.pbf")});
    ASSERT_EQ(r.status, 0) << r.err;

    // France lies in Europe; the US nation replaces Natural Earth's USA (clipped to its shore).
    Tile eu = read_tile(out + "/eurnasia/shorelin");
    ASSERT_EQ(eu.names.size(), 1u);
    EXPECT_EQ(eu.names[0], "France");
    EXPECT_STREQ(eu.objects[0].code, "F10");
    EXPECT_EQ(eu.records[0].box.west, 2000000);
    EXPECT_EQ(eu.records[0].box.north, 48000000);
    Tile na = read_tile(out + "/canada/shorelin");
    ASSERT_EQ(na.names.size(), 1u);
    EXPECT_EQ(na.names[0], "United States");
    EXPECT_EQ(na.records[0].box.north, 39000000);

    // Fiji is cut at 180 degrees into two areas that each keep to their side and reach
    // the meridian, so no sea shows between them.
    Tile pacific = read_tile(out + "/sasaus/shorelin");
    ASSERT_EQ(pacific.records.size(), 2u);
    for (const auto &rec : pacific.records) {
        EXPECT_TRUE(rec.box.west == -180000000 || rec.box.east == 180000000) << rec.box.west << " " << rec.box.east;
        EXPECT_LE(rec.box.east - rec.box.west, 2000000) << rec.box.west << " " << rec.box.east;
        EXPECT_EQ(rec.box.south, -17000000);
    }

    // The state's counties: an index line, one directory per county with its box.
    EXPECT_EQ(read_file(out + "/index"), "-100000000 37000000 -99000000 38000000 20 KANSAS\n");
    MappedFile box;
    ASSERT_TRUE(box.open(out + "/20/20069/places.lyr"));
    MicroBox b;
    ASSERT_TRUE(ReadTileBox(box.data(), box.size(), b));
    EXPECT_EQ(b.west, -99500000);
    EXPECT_EQ(b.east, -99000000);
    Tile gray = read_tile(out + "/20/20069/counties");
    EXPECT_EQ(gray.names, std::vector<std::string>{"Gray"});
    EXPECT_EQ(gray.objects[0].type, 5);
    Tile states = read_tile(out + "/USA/states");
    EXPECT_EQ(states.names, std::vector<std::string>{"Kansas"});

    // Places: the largest first, names in ISO 8859-1 (letters outside it spelt with the
    // nearest Latin-1 ones, other scripts romanised), positions in microdegrees; the
    // populations below the limit are left out.
    MappedFile places;
    ASSERT_TRUE(places.open(out + "/places.dat"));
    size_t at = kPlacesHeaderSize;
    PlaceRecord p;
    std::vector<std::string> names;
    std::vector<int32_t> lats;
    while (NextPlaceRecord(places.data(), places.size(), &at, p)) {
        names.emplace_back(p.name, p.name_len);
        lats.push_back(p.lat);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"S\xe3o Paulo", "Moskva", "Xi'an", "Izmir", "Paris",
                                               "K\xf6ln", "L\xf3" "dz", "Smallville"}));
    EXPECT_EQ(lats[4], 48850000);
}

// A lake across a border, as Natural Earth and the US data give it: the countries run on
// through the lake, the US data stop at its shore. Drawn over the land, the lake keeps only
// its part on land that is drawn, its island stays land, a lake the US data do cover is
// painted over them, and a large lake missing from the finer set comes from the coarse one.
TEST(ToolVmap, LakesCoverTheLandTheyLieOnAndNothingElse)
{
    TempDir dir;
    // Natural Earth: Canada north of 47N, the USA south of it.
    write_file(dir.file("countries.json"),
               collection({polygon("Canada", "124", box(-100, 47, -75, 55)),
                           polygon("United States of America", "840", box(-100, 40, -75, 47))}));
    // The US data leave the big lake's southern half open, with their own shore a little
    // north of Natural Earth's (45.5N against 45N), and cover the small lake.
    write_file(dir.file("nation.json"), collection({polygon("US", "", box(-100, 40, -75, 45.5))}));
    write_file(dir.file("states.json"), collection({polygon("Kansas", "20", box(-100, 40, -95, 45))}));
    write_file(dir.file("counties.json"), collection({polygon("Ford", "20057", box(-100, 40, -99, 41))}));
    write_us_vrt(dir);
    // The big lake reaches from the US shore at 45N across the border to 49N and has an island
    // on the Canadian side; a small lake lies on US land; another part of the lake reaches out
    // over the sea east of the land.
    const std::string fine_dir = dir.file("fine"), coarse_dir = dir.file("coarse");
    std::filesystem::create_directories(fine_dir);
    std::filesystem::create_directories(coarse_dir);
    write_file(fine_dir + "/lakes.json",
               collection({polygon("Big", "", box(-90, 45, -84, 49), {box(-88, 48, -87, 48.5)}),
                           polygon("Small", "", box(-97, 42, -96, 43)),
                           polygon("Coastal", "", box(-76, 50, -73, 51))}));
    // The coarse set has the big lake and one more, which the finer set lacks.
    write_file(coarse_dir + "/lakes.json",
               collection({polygon("Big", "", box(-90, 45, -84, 49)), polygon("Missing", "", box(-80, 51, -79, 52))}));
    const std::string out = dir.file("vmap");
    auto r = run({ZARN_TOOL_BIN, "vmap", "build", out, "--countries", dir.file("countries.json"),
                  "--coarse-countries", dir.file("countries.json"), "--lakes", fine_dir + "/lakes.json",
                  "--coarse-lakes", coarse_dir + "/lakes.json", "--us", dir.file("us.vrt")});
    ASSERT_EQ(r.status, 0) << r.err;

    struct Expected {
        const char *code, *name;
        MicroBox box;
    };
    auto micro = [](double w, double s, double e, double n) {
        return MicroBox{int32_t(w * 1e6), int32_t(s * 1e6), int32_t(e * 1e6), int32_t(n * 1e6)};
    };
    // Larger lakes first, each followed by its islands; the finer level, then the coarse one.
    const std::vector<Expected> expected = {
        {"F13", "Big", micro(-90, 47, -84, 49)},        // only the Canadian part: no sliver on the US shore
        {"F14", "", micro(-88, 48, -87, 48.5)},         // its island
        {"F13", "Coastal", micro(-76, 50, -75, 51)},    // not out over the sea
        {"F13", "Small", micro(-97, 42, -96, 43)},      // over the US data, which draw it as land
        {"F13", "Missing", micro(-80, 51, -79, 52)},    // from the coarse set
        {"F51", "Big", micro(-90, 47, -84, 49)},        // the coarse level draws Natural Earth's
        {"F51", "Big", micro(-90, 45, -84, 47)},        // USA, under both halves
        {"F51", "Missing", micro(-80, 51, -79, 52)},
    };
    Tile lakes = read_tile(out + "/lakes/water");
    ASSERT_EQ(lakes.objects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(lakes.objects[i].code, expected[i].code);
        EXPECT_EQ(lakes.objects[i].type, 5);
        EXPECT_EQ(lakes.names[i], expected[i].name);
        const MicroBox &b = lakes.records[i].box, &e = expected[i].box;
        EXPECT_EQ(std::vector<int32_t>({b.west, b.south, b.east, b.north}),
                  std::vector<int32_t>({e.west, e.south, e.east, e.north}));
    }
}

TEST(ToolVmap, ASourceThatCannotBeReadFails)
{
    TempDir dir;
    auto r = run({ZARN_TOOL_BIN, "vmap", "build", dir.file("out"), "--countries", dir.file("missing.json")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot open " + dir.file("missing.json")), std::string::npos) << r.err;
    write_file(dir.file("cities.pbf"), std::string("\x05\x12\x09", 3));   // a record cut short
    r = run({ZARN_TOOL_BIN, "vmap", "build", dir.file("out2"), "--cities", dir.file("cities.pbf")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("malformed city record"), std::string::npos) << r.err;
}

}  // namespace
