// CPA and TCPA for the classic encounters against a hand computation on the plane (a few
// miles near the equator, where the geodesic and the plane agree to well under a metre), and
// the collision alarm ringing once per approach.
#include "ais/ais_alarm.h"
#include "ais/ais_cpa.h"
#include "ais/ais_display.h"
#include "geo/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kNm = kMetresPerNauticalMile;

AisMotion at(double bearing, double nm, double sog, double cog)
{
    const GeodesicPoint p = GeodesicDirect(0.0, 0.0, bearing, nm * kNm);
    return AisMotion{p.latitude, p.longitude, sog, cog};
}

}  // namespace

TEST(AisCpa, EncountersAgainstAHandComputation)
{
    // Own ship at 0 N 0 E, 10 knots north. p: the target's place (NM east, north); v: its
    // motion less ours (knots). TCPA = -p.v/|v|^2 hours, CPA = |p + v TCPA|.
    const AisMotion own{0.0, 0.0, 10.0, 0.0};
    struct Case {
        const char *what;
        AisMotion target;
        double cpa_nm, tcpa_s;
    } cases[] = {
        // p (2, 0), v (-10, -10): TCPA 0.1 h, CPA at (1, -1).
        {"crossing from starboard", at(90, 2.0, 10.0, 270.0), std::sqrt(2.0), 360.0},
        // p (0, 1), v (0, -5): caught up in 0.2 h, dead ahead.
        {"overtaking", at(0, 1.0, 5.0, 0.0), 0.0, 720.0},
        // p (0.1, 3), v (0, -20): 0.15 h, passing 0.1 NM to starboard.
        {"head-on, slightly to starboard", at(std::atan2(0.1, 3.0) * 180.0 / M_PI, std::hypot(0.1, 3.0), 10.0, 180.0), 0.1, 540.0},
        // p (0, -1), v (0, -15): the closest was 1/15 h ago.
        {"diverging astern", at(180, 1.0, 5.0, 180.0), 0.0, -240.0},
        // p (-1, 1), v (0, -10): 0.1 h, 1 NM to port.
        {"a ship lying still ahead to port", at(315, std::sqrt(2.0), 0.0, NAN), 1.0, 360.0},
        // The same motion: the distance stays.
        {"keeping station", at(45, 2.0, 10.0, 0.0), 2.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AisCpa r = AisComputeCpa(own, c.target);
        ASSERT_TRUE(r.has_cpa);
        EXPECT_NEAR(r.cpa_m, c.cpa_nm * kNm, 2.0);
        EXPECT_NEAR(r.tcpa_s, c.tcpa_s, 1.0);
    }
    // Range and bearing are the geodesic's.
    const AisCpa r = AisComputeCpa(own, at(90, 2.0, 10.0, 270.0));
    EXPECT_NEAR(r.range_m, 2.0 * kNm, 0.01);
    EXPECT_NEAR(r.bearing, 90.0, 1e-6);
    // A target of unknown course under way gives no CPA.
    EXPECT_FALSE(AisComputeCpa(own, at(0, 1.0, 5.0, NAN)).has_cpa);
}

TEST(AisAlarm, RingsOncePerApproachAndClears)
{
    const double limit = 0.5 * kNm, within = 20 * 60.0;
    const AisMotion own{0.0, 0.0, 10.0, 0.0};
    AisAlarm alarm;
    // A target closing head-on, 0.1 NM off at 20 knots closing speed: dangerous from 20
    // minutes (6.67 NM) out until it has passed.
    int rings = 0;
    bool was_dangerous = false, cleared = false;
    for (double ahead = 12.0; ahead > -2.0; ahead -= 0.25) {
        const AisMotion t = at(std::atan2(0.1, ahead) * 180.0 / M_PI, std::hypot(0.1, ahead), 10.0, 180.0);
        const bool danger = AisDangerous(AisComputeCpa(own, t), limit, within);
        rings += alarm.update(111, danger);
        // A second target that stays far away never rings.
        rings += alarm.update(222, AisDangerous(AisComputeCpa(own, at(90, 5.0, 0.0, NAN)), limit, within));
        if (was_dangerous && !danger)
            cleared = true;
        was_dangerous = was_dangerous || danger;
        EXPECT_EQ(alarm.dangerous(111), danger) << ahead;
        if (ahead > 6.8) {
            EXPECT_FALSE(danger) << ahead;
        }
        if (ahead < 6.5 && ahead > 0.1) {
            EXPECT_TRUE(danger) << ahead;
        }
        if (danger)
            alarm.acknowledge(111);
    }
    EXPECT_EQ(rings, 1);
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(alarm.acknowledged(111)) << "a cleared target kept its acknowledgement";
    // Two boats lying still in a harbour, 100 m apart, are not approaching each other.
    EXPECT_FALSE(AisDangerous(AisComputeCpa(AisMotion{0, 0, 0.0, NAN}, at(90, 0.05, 0.0, NAN)), limit, within));
    // A new approach of the same target rings again.
    EXPECT_TRUE(alarm.update(111, true));
    EXPECT_FALSE(alarm.update(111, true));
}

// The rows of the list: the own transponder left out, lost after the lost time and removed
// after the removal time, the position carried on to now, and every sort key.
TEST(AisDisplay, RowsAgeSortAndCarryOn)
{
    AisTargetTable table;
    const auto put = [&](std::uint32_t mmsi, const char *name, const AisMotion &m, double heard, bool own = false) {
        AisTarget t;
        t.mmsi = mmsi;
        t.kind = AisKind::class_a;
        t.name = name;
        t.own = own;
        t.has_position = true;
        t.lat = m.lat;
        t.lon = m.lon;
        t.sog = m.sog;
        t.cog = m.cog;
        t.last_report = heard;
        table.put(t, heard);
    };
    AisDisplaySettings s;   // lost after 360 s, removed after 900 s
    const double now = 1000.0;
    // 2 NM east, heading west at 12 knots, heard 60 s ago: 0.2 NM nearer by now.
    put(201, "CLOSING", at(90, 2.2, 12.0, 270.0), now - 60);
    put(202, "", at(0, 3.0, 0.0, NAN), now - 400);          // lost
    put(203, "ALPHA", at(180, 1.0, 5.0, 180.0), now - 10);   // diverging astern
    put(204, "GONE", at(45, 1.0, 5.0, 0.0), now - 901);       // removed
    put(205, "SELF", AisMotion{0, 0, 10.0, 0.0}, now - 1, true);
    const AisMotion own{0.0, 0.0, 0.0, NAN};
    std::vector<AisDisplayRow> rows;
    AisBuildRows(table, &own, s, now, rows);
    EXPECT_EQ(table.find(204), nullptr) << "not removed";
    ASSERT_EQ(rows.size(), 3u);
    auto order = [&](AisSortKey k) {
        AisSortRows(rows, k);
        std::vector<std::uint32_t> out;
        for (const AisDisplayRow &r : rows) out.push_back(r.mmsi);
        return out;
    };
    EXPECT_EQ(order(AisSortKey::mmsi), (std::vector<std::uint32_t>{201, 202, 203}));
    const AisDisplayRow &closing = rows[0], &lost = rows[1];
    EXPECT_NEAR(closing.range_nm, 2.0, 0.001);
    EXPECT_NEAR(closing.bearing, 90.0, 0.01);
    EXPECT_NEAR(closing.tcpa_min, 10.0, 0.01);
    EXPECT_TRUE(lost.lost);
    EXPECT_FALSE(lost.has_cpa) << "a lost target's motion is not known any more";
    EXPECT_FALSE(closing.lost);
    EXPECT_EQ(order(AisSortKey::name), (std::vector<std::uint32_t>{203, 201, 202}));
    EXPECT_EQ(order(AisSortKey::range), (std::vector<std::uint32_t>{203, 201, 202}));
    EXPECT_EQ(order(AisSortKey::bearing), (std::vector<std::uint32_t>{202, 201, 203}));
    EXPECT_EQ(order(AisSortKey::speed), (std::vector<std::uint32_t>{202, 203, 201}));
    EXPECT_EQ(order(AisSortKey::course), (std::vector<std::uint32_t>{203, 201, 202}));
    // TCPA: the targets still to come first; the one astern (past) and the lost one after.
    EXPECT_EQ(order(AisSortKey::tcpa), (std::vector<std::uint32_t>{201, 202, 203}));
    EXPECT_NE(AisFormatRow(rows[0]).find("000000201 CLOSING"), std::string::npos) << AisFormatRow(rows[0]);
}
