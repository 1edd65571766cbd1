// The AIS decoder against gpsd's own decodes of two real captures, and against sentences made
// here to show each kind of damage; the target table's cap and change stamps; the targets'
// line protocol.
#include "ais/aivdm.h"
#include "ais/ais_targets.h"
#include "ais/ais_wire.h"
#include "gps/gps_protocol.h"
#include "tests/testutil/ais_chk.h"
#include "tests/testutil/ais_encode.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace zarn::test;

namespace {

MessageBits position_report(std::uint32_t mmsi, long lat, long lon, int speed = 52, int course = 1234, int heading = 123)
{
    MessageBits m;
    m.put(1, 6).put(0, 2).put(mmsi, 30).put(0, 4).put_signed(-10, 8).put(speed, 10).put(0, 1)
        .put_signed(lon, 28).put_signed(lat, 27).put(course, 12).put(heading, 9).put(30, 6)
        .put(0, 2).put(0, 3).put(0, 1).put(0, 19);
    return m;
}

MessageBits static_voyage(std::uint32_t mmsi, const std::string &name)
{
    MessageBits m;
    m.put(5, 6).put(0, 2).put(mmsi, 30).put(0, 2).put(1234567, 30).text("CALL", 7).text(name, 20)
        .put(70, 8).put(100, 9).put(20, 9).put(10, 6).put(8, 6).put(1, 4).put(7, 4).put(31, 5)
        .put(18, 5).put(0, 6).put(63, 8).text("AMSTERDAM", 20).put(0, 1).put(0, 1);
    return m;
}

MessageBits type24(std::uint32_t mmsi, bool part_b, const std::string &name = "")
{
    MessageBits m;
    m.put(24, 6).put(0, 2).put(mmsi, 30).put(part_b ? 1 : 0, 2);
    if (!part_b)
        return m.text(name, 20);
    return m.put(37, 8).text("ABC", 3).put(1, 4).put(1234, 20).text("PB1234", 7).put(10, 9)
        .put(3, 9).put(2, 6).put(2, 6).put(0, 6);
}

std::vector<AisReport> decode_all(const std::vector<std::string> &lines)
{
    AivdmDecoder d;
    std::vector<AisReport> out;
    double t = 0;
    for (const std::string &l : lines) {
        AisReport r;
        if (d.feed(l, t += 0.1, r))
            out.push_back(r);
    }
    return out;
}

std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool handled_type(int t) { return t == 1 || t == 2 || t == 3 || t == 4 || t == 5 || t == 18 || t == 19 || t == 21 || t == 24; }

}  // namespace

// Every message of the kinds the decoder reads comes out as gpsd reported it, from the same
// sentence, and nothing comes out that gpsd did not report.
TEST(AisDecoder, RealCapturesDecodeAsGpsdDecodesThem)
{
    for (const std::string name : {"ais/ait250.log", "ais/ais-nmea-type6-fid55.log"}) {
        SCOPED_TRACE(name);
        ZARN_REQUIRE_DATA(name);
        std::vector<GpsdAis> gpsd;
        for (const GpsdAis &g : ReadGpsdAis(data_path(name + ".chk")))
            if (handled_type(g.type))
                gpsd.push_back(g);
        ASSERT_GT(gpsd.size(), 20u);
        std::ifstream in(data_path(name));
        std::string line;
        AivdmDecoder d;
        std::size_t next = 0, decoded = 0;
        double t = 0;
        while (std::getline(in, line)) {
            AisReport r;
            if (!d.feed(line, t += 0.1, r))
                continue;
            ++decoded;
            ASSERT_LT(next, gpsd.size()) << "gpsd reported nothing for " << line;
            const GpsdAis &g = gpsd[next++];
            ASSERT_EQ(g.sentence, line.substr(0, line.find_last_not_of("\r\n") + 1));
            EXPECT_EQ(r.type, g.type) << line;
            EXPECT_EQ(r.mmsi, g.mmsi) << line;
            if (g.lat) {
                EXPECT_EQ(r.lat, *g.lat) << line;
                EXPECT_EQ(r.lon, *g.lon) << line;
                EXPECT_EQ(r.has_position, *g.lat != 91L * 600000 && *g.lon != 181L * 600000) << line;
            }
            if (g.speed) {
                EXPECT_EQ(r.speed, *g.speed) << line;
            }
            if (g.course) {
                EXPECT_EQ(r.course, *g.course) << line;
            }
            if (g.heading) {
                EXPECT_EQ(r.heading, *g.heading) << line;
            }
            if (g.name) {
                EXPECT_EQ(r.name, *g.name) << line;
            }
            if (g.callsign) {
                EXPECT_EQ(r.callsign, *g.callsign) << line;
            }
        }
        EXPECT_EQ(decoded, gpsd.size());
    }
}

// Damaged or incomplete input gives nothing, and does not spoil what follows.
TEST(AisDecoder, DamagedInputIsSkipped)
{
    const long lat = 3161998, lon = 317565;   // 5.27 N 0.53 E in 1/10000 minute
    const std::vector<std::string> good = sentences(position_report(244000001, lat, lon));
    std::string bad_sum = good[0];
    bad_sum[20] = bad_sum[20] == '0' ? '1' : '0';
    std::vector<std::string> two = sentences(static_voyage(244000002, "FIRST"), 2, '4');
    std::vector<std::string> other = sentences(static_voyage(244000003, "SECOND"), 2, '5');
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        std::vector<std::uint32_t> reported;   // the MMSIs reported, in order
    } cases[] = {
        {"a bad checksum", {bad_sum}, {}},
        {"no checksum", {good[0].substr(0, good[0].size() - 3)}, {}},
        {"a good sentence", good, {244000001}},
        {"first part of two, then a new message", cat({{two[0]}, other}), {244000003}},
        {"first part of two, then a single part on its channel", cat({{two[0]}, good, {two[1]}}), {244000001}},
        {"second part alone", {two[1]}, {}},
        {"parts in the wrong order", {two[1], two[0]}, {}},
        {"type 24 part B before part A", cat({sentences(type24(244000004, true)), sentences(type24(244000004, false, "LATE"))}), {}},
        {"type 24 part A then B", cat({sentences(type24(244000004, false, "PAIR")), sentences(type24(244000004, true))}), {244000004}},
        {"a payload character outside the armouring", {sentence("AIVDM,1,1,,A,13njCt031t0DA=lN2:jKmad60l1~,0")}, {}},
        {"a message of another type", {sentence("AIVDM,1,1,,A,63aGD6@0RW?8<SL4000000000000,0")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> got;
        for (const AisReport &r : decode_all(c.lines))
            got.push_back(r.mmsi);
        EXPECT_EQ(got, c.reported);
    }

    // The paired type 24 carries both halves.
    const auto pair = decode_all(cat({sentences(type24(244000004, false, "PAIR")), sentences(type24(244000004, true))}));
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].name, "PAIR");
    EXPECT_EQ(pair[0].callsign, "PB1234");
    EXPECT_EQ(pair[0].to_bow, 10);

    // A fragment that waits too long is dropped with its message.
    AivdmDecoder d;
    AisReport r;
    EXPECT_FALSE(d.feed(two[0], 0.0, r));
    EXPECT_FALSE(d.feed(two[1], d.assembly_timeout + 1.0, r));
    EXPECT_TRUE(d.feed(two[0], 20.0, r) || d.feed(two[1], 20.5, r));

    // 91 degrees north: the report says where the vessel is not known, and a target keeps
    // no position from it.
    AisTargetTable table;
    const auto unknown = decode_all(sentences(position_report(244000005, 91L * 600000, 181L * 600000)));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_FALSE(unknown[0].has_position);
    EXPECT_FALSE(table.apply(unknown[0], 1.0).has_position);
    const auto known = decode_all(sentences(position_report(244000005, lat, lon)));
    ASSERT_EQ(known.size(), 1u);
    table.apply(known[0], 2.0);
    EXPECT_NEAR(table.apply(unknown[0], 3.0).lat, lat / 600000.0, 1e-12) << "a later 91 moved it";
}

// A flood of vessels is held to the table's capacity: the ones heard longest ago go.
TEST(AisTargetTable, AFloodOfVesselsIsCappedOldestFirst)
{
    AisTargetTable table(100);
    AisReport r;
    r.type = 1;
    r.has_position = true;
    for (std::uint32_t i = 0; i < 10000; ++i) {
        r.mmsi = 200000000 + i;
        table.apply(r, i * 0.01);
        // The first vessel keeps talking: it stays.
        if (i % 50 == 0) {
            r.mmsi = 200000000;
            table.apply(r, i * 0.01);
        }
    }
    EXPECT_EQ(table.size(), 100u);
    EXPECT_NE(table.find(200000000), nullptr);
    EXPECT_NE(table.find(200009999), nullptr);
    EXPECT_EQ(table.find(200009000), nullptr);
}

// Asking again with the stamp of the last answer gives exactly what changed since, a page at
// a time, and nothing is missed between the pages.
TEST(AisTargetTable, ChangesSinceAStampArriveOnceAPageAtATime)
{
    AisTargetTable table;
    AisReport r;
    r.type = 18;
    for (std::uint32_t i = 0; i < 250; ++i) {
        r.mmsi = 300000000 + i;
        table.apply(r, 5.0);   // all in the same microsecond: the stamps still differ
    }
    std::int64_t since = 0;
    std::vector<std::uint32_t> seen;
    bool more = true;
    int pages = 0;
    while (more) {
        std::vector<const AisTarget *> out;
        since = table.changed_since(since, 100, out, more, 5.0);
        for (const AisTarget *t : out)
            seen.push_back(t->mmsi);
        ++pages;
    }
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(seen.size(), 250u);
    for (std::uint32_t i = 0; i < 250; ++i)
        EXPECT_EQ(seen[i], 300000000 + i);
    // One vessel reports again, at the same clock reading: only it is news.
    r.mmsi = 300000007;
    table.apply(r, 5.0);
    std::vector<const AisTarget *> out;
    table.changed_since(since, 100, out, more, 5.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->mmsi, 300000007u);
}

TEST(AisWire, TargetsAndRequestsSurviveTheLine)
{
    AisTarget t;
    t.mmsi = 244630386;
    t.kind = AisKind::class_b;
    t.has_position = true;
    t.lat = 52.6999692;
    t.lon = -5.2927542;
    t.sog = 12.4;
    t.cog = 303.0;
    t.heading = 310;
    t.status = 5;
    t.name = "A,B%C";
    t.callsign = "PI6700";
    t.destination = "";
    t.last_report = 95.0;
    const std::string line = FormatAisTarget(t, 100.0);
    EXPECT_EQ(line.find(',', line.find("N=") ), line.find(",CS=")) << line;
    AisTarget back;
    ASSERT_TRUE(ParseAisTarget(line, 1000.0, back)) << line;
    EXPECT_EQ(back.mmsi, t.mmsi);
    EXPECT_EQ(back.kind, AisKind::class_b);
    EXPECT_NEAR(back.lat, t.lat, 1e-7);
    EXPECT_NEAR(back.lon, t.lon, 1e-7);
    EXPECT_DOUBLE_EQ(back.sog, 12.4);
    EXPECT_EQ(back.heading, 310);
    EXPECT_EQ(back.name, "A,B%C");
    EXPECT_NEAR(back.last_report, 995.0, 1e-9);
    EXPECT_FALSE(ParseAisTarget("AIST,M=1,P=91.5 0", 0, back));

    // Request lines are picked out of what a client sends, wherever the reads split them;
    // the fix requests around them go on as before.
    const std::string stream = "SPDAVM\nais 12\r\nSP\nais\nnot ais\naisle\nais 9\n";
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        std::string pending, other;
        std::vector<std::string> ais;
        auto feed = [&](std::string_view b) {
            SplitAisRequests(pending, b, [&](std::string_view o) { other += o; },
                             [&](std::string_view l) { ais.emplace_back(l); });
        };
        feed(std::string_view(stream).substr(0, cut));
        feed(std::string_view(stream).substr(cut));
        EXPECT_EQ(ais, (std::vector<std::string>{"ais 12", "ais", "aisle", "ais 9"})) << cut;
        std::vector<std::string> requests;
        SplitGpsRequests(other, requests);
        EXPECT_EQ(requests, (std::vector<std::string>{"SPDAVM", "SP"})) << cut;
    }
    std::int64_t since = -1;
    EXPECT_TRUE(ParseAisRequest("ais 12", since));
    EXPECT_EQ(since, 12);
    EXPECT_FALSE(ParseAisRequest("aisle", since));
    EXPECT_FALSE(ParseAisRequest("ais -4", since));
}
