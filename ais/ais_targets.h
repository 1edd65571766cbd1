// The AIS targets heard, by MMSI: what each has said of itself and when it was last heard,
// merged from its position, static and voyage reports. The table is capped: when a new
// vessel would make it grow past its capacity, the one heard longest ago goes. Every report
// gives its target a change stamp (microseconds of the caller's clock, strictly increasing),
// so that a client can ask for what changed since the last answer it got.
#pragma once
#include "ais/ais_report.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct AisTarget {
    std::uint32_t mmsi = 0;
    AisKind kind = AisKind::unknown;
    bool own = false;              // the own ship's transponder (!AIVDO)
    bool has_position = false;
    double lat = 0.0, lon = 0.0;   // degrees
    double sog = NAN;              // knots; NaN not known
    double cog = NAN;              // degrees true; NaN not known
    int heading = -1;              // degrees true; -1 not known
    int turn = kAisTurnNotAvailable;  // raw rate-of-turn indicator
    int status = -1;               // navigational status; -1 not known
    std::string name, callsign, destination;
    int shiptype = -1;
    int to_bow = 0, to_stern = 0, to_port = 0, to_starboard = 0;
    int aid_type = -1;
    double last_report = 0.0;      // seconds of the clock the reports came with
    std::int64_t stamp = 0;        // change stamp
};

// Applies one report to a target: what the report carries replaces what was known; a
// position report whose position is not available leaves the last position as it was.
void AisApplyReport(AisTarget &t, const AisReport &r, double now);

// Rate of turn in degrees per minute of a raw indicator; NaN when not known or unsigned
// ("turning, no turn indicator"), which the raw values +-127 say.
double AisTurnDegreesPerMinute(int raw);

// Text of a navigational status (0..15); empty for unknown values.
const char *AisStatusText(int status);

class AisTargetTable {
public:
    explicit AisTargetTable(std::size_t capacity = 4096) : capacity_(capacity ? capacity : 1) {}

    // Applies the report heard at `now` seconds; the target it changed.
    const AisTarget &apply(const AisReport &r, double now);

    // Puts a target as it is (a client's copy of a server's table), stamped afresh.
    const AisTarget &put(const AisTarget &t, double now);

    // Targets changed after stamp `since`, oldest change first, at most `limit`; `more` set
    // when others remain. Returns the stamp to ask from next time.
    std::int64_t changed_since(std::int64_t since, std::size_t limit,
                               std::vector<const AisTarget *> &out, bool &more, double now);

    const AisTarget *find(std::uint32_t mmsi) const;
    bool remove(std::uint32_t mmsi);
    std::size_t size() const { return by_mmsi_.size(); }
    std::size_t capacity() const { return capacity_; }
    unsigned long dropped() const { return dropped_; }
    const std::unordered_map<std::uint32_t, AisTarget> &targets() const { return by_mmsi_; }

private:
    AisTarget &slot(std::uint32_t mmsi);
    void restamp(AisTarget &t, double now);
    std::int64_t next_stamp(double now);

    std::size_t capacity_;
    std::unordered_map<std::uint32_t, AisTarget> by_mmsi_;
    std::map<std::int64_t, std::uint32_t> by_stamp_;   // the order of the last reports
    std::int64_t last_stamp_ = 0;
    unsigned long dropped_ = 0;
};
