// What the viewer shows of the AIS targets, without X: one row per target with its range,
// bearing, CPA and TCPA from the own ship, whether it is lost (not heard for a while) or
// dangerous, sorted by any column; the text of a list row and of a target's full description.
#pragma once
#include "ais/ais_cpa.h"
#include "ais/ais_targets.h"

#include <string>
#include <vector>

struct AisDisplaySettings {
    double lost_s = 360;      // not heard this long: drawn as lost
    double remove_s = 900;    // not heard this long: removed
    bool alarm = false;       // the collision alarm is on
    double cpa_nm = 0.5;      // dangerous: CPA under this ...
    double tcpa_min = 20;     // ... within this many minutes
};

struct AisDisplayRow {
    std::uint32_t mmsi = 0;
    AisKind kind = AisKind::unknown;
    std::string name;
    bool has_position = false;
    bool has_range = false;   // own position and target position known
    double range_nm = 0, bearing = 0;
    double sog = NAN, cog = NAN;
    bool has_cpa = false;
    double cpa_nm = 0, tcpa_min = 0;
    bool lost = false;
    bool dangerous = false;   // CPA and TCPA within the alarm's limits (whether it is on or not)
};

enum class AisSortKey { mmsi, name, range, bearing, speed, course, cpa, tcpa };

// Removes the targets not heard for the removal time, then makes a row of each other target
// (the own ship's transponder left out). `own` is null when the own position is not known.
// Range, bearing and CPA are of where a target is now: its last report carried on at its
// speed and course for the time since.
void AisBuildRows(AisTargetTable &table, const AisMotion *own, const AisDisplaySettings &s,
                  double now, std::vector<AisDisplayRow> &rows);

// Sorts by the key, ascending; rows without the value last; MMSI breaks ties.
void AisSortRows(std::vector<AisDisplayRow> &rows, AisSortKey key);

// The list's heading and a row in the same columns:
// MMSI, name, range (NM), bearing, speed (kn), course, CPA (NM), TCPA (min).
std::string AisRowHeading();
std::string AisFormatRow(const AisDisplayRow &r);

// Everything the target is known by, one item a line.
std::string AisDescribe(const AisTarget &t, const AisDisplayRow *row, double now);

const char *AisKindText(AisKind k);
