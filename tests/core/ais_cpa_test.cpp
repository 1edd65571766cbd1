// CPA and TCPA for the classic encounters against a hand computation on the plane (a few
// miles near the equator, where the geodesic and the plane agree to well under a metre), and
// the collision alarm ringing once per approach.
#include "ais/ais_alarm.h"
#include "ais/ais_cpa.h"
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
