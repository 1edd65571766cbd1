// The converted chart cell against GDAL's own reading of it, updates applied: the objects of
// every class, and every sounding's position and depth.
#include "enc/cache.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using zarn::test::run;
using zarn::test::TempDir;

namespace {

const char *kCell = "enc/US4MD81M/US4MD81M.000";

// Each layer's feature count as ogrinfo reports it.
std::map<std::string, long> ogr_counts(const std::string &cell)
{
    const auto r = run({"ogrinfo", "-ro", "-so", "-al", "-oo", "UPDATES=APPLY", cell});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, long> out;
    std::istringstream in(r.out);
    std::string line, layer;
    while (std::getline(in, line)) {
        if (line.rfind("Layer name: ", 0) == 0) layer = line.substr(12);
        else if (line.rfind("Feature Count: ", 0) == 0 && !layer.empty()) out[layer] = std::atol(line.c_str() + 15);
    }
    return out;
}

TEST(EncXcheck, ObjectCountsOfEveryClassEqualOgrinfoWithUpdates)
{
    ZARN_REQUIRE_DATA(kCell);
    if (!zarn::test::have_program("ogrinfo")) GTEST_SKIP() << "ogrinfo not installed";
    TempDir cache;
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const std::string cell = zarn::test::data_path(kCell);
    const auto r = run({ZARN_TOOL_BIN, "enc", "info", cell});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, long> ours;
    std::istringstream in(r.out);
    std::string line;
    bool classes = false;
    while (std::getline(in, line)) {
        if (line.rfind("extent ", 0) == 0) {
            classes = true;
            continue;
        }
        if (!classes || line.rfind("note ", 0) == 0) continue;
        const size_t sp = line.find(' ');
        ours[line.substr(0, sp)] = std::atol(line.c_str() + sp + 1);
    }
    EXPECT_NE(r.out.find("edition 31\nupdate 3\nissue date 20250923\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scale 1:80000\n"), std::string::npos) << r.out;
    std::map<std::string, long> theirs = ogr_counts(cell);
    theirs.erase("DSID");   // the data set record, not an object
    EXPECT_EQ(ours, theirs);
    EXPECT_GT(ours.size(), 50u);
}

TEST(EncXcheck, SoundingsEqualOgrsSplitSoundingsToTheLastDigit)
{
    ZARN_REQUIRE_DATA(kCell);
    if (!zarn::test::have_program("ogr2ogr")) GTEST_SKIP() << "ogr2ogr not installed";
    TempDir cache;
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    const std::string cell = zarn::test::data_path(kCell);
    const auto r = run({"ogr2ogr", "-f", "CSV", "/vsistdout/", cell, "SOUNDG", "-oo", "UPDATES=APPLY", "-oo",
                        "SPLIT_MULTIPOINT=ON", "-oo", "ADD_SOUNDG_DEPTH=ON", "-select", "DEPTH", "-lco",
                        "GEOMETRY=AS_XY"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line.substr(0, 9), "X,Y,DEPTH") << line;
    struct S {
        double lon, lat, depth;
    };
    std::vector<S> ogr;
    while (std::getline(in, line)) {
        S s{};
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &s.lon, &s.lat, &s.depth), 3) << line;
        ogr.push_back(s);
    }
    EncCell c;
    std::string why;
    ASSERT_TRUE(EncOpenCell(cell, c, why)) << why;
    std::vector<S> ours;
    for (const auto &o : c.objects) {
        if (c.classes[o.cls].acronym != "SOUNDG") continue;
        ASSERT_NE(o.first_depth, kNoDepths);
        const EncPart &p = c.parts[o.first_part];
        for (uint32_t k = 0; k < p.count; ++k)
            ours.push_back({c.points[p.first + k].lon * 1e-7, c.points[p.first + k].lat * 1e-7, c.depths[o.first_depth + k]});
    }
    ASSERT_EQ(ours.size(), ogr.size());
    ASSERT_GT(ours.size(), 1000u);
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_NEAR(ours[i].lat, ogr[i].lat, 1e-7) << "sounding " << i;
        ASSERT_NEAR(ours[i].lon, ogr[i].lon, 1e-7) << "sounding " << i;
        ASSERT_NEAR(ours[i].depth, ogr[i].depth, 1e-9) << "sounding " << i;
    }
}

}  // namespace
