// The viewer's rows of AIS targets.
#include "ais/ais_display.h"

#include "geo/geodesic.h"

#include <algorithm>
#include <cstdio>

void AisBuildRows(AisTargetTable &table, const AisMotion *own, const AisDisplaySettings &s,
                  double now, std::vector<AisDisplayRow> &rows)
{
    rows.clear();
    std::vector<std::uint32_t> gone;
    for (const auto &[mmsi, t] : table.targets()) {
        const double age = now - t.last_report;
        if (age > s.remove_s) {
            gone.push_back(mmsi);
            continue;
        }
        if (t.own)
            continue;
        AisDisplayRow r;
        r.mmsi = mmsi;
        r.kind = t.kind;
        r.name = t.name;
        r.has_position = t.has_position;
        r.sog = t.sog;
        r.cog = t.cog;
        r.lost = age > s.lost_s;
        if (own && t.has_position) {
            // From where the target is now: its last report carried on along its course.
            AisMotion m{t.lat, t.lon, t.sog, t.cog};
            if (age > 0 && t.sog > 0 && !std::isnan(t.cog)) {
                const GeodesicPoint p = GeodesicDirect(t.lat, t.lon, t.cog, t.sog * kMetresPerNauticalMile / 3600.0 * age);
                m.lat = p.latitude;
                m.lon = p.longitude;
            }
            const AisCpa c = AisComputeCpa(*own, m);
            r.has_range = true;
            r.range_nm = c.range_m / kMetresPerNauticalMile;
            r.bearing = c.bearing;
            if (c.has_cpa && !r.lost) {
                r.has_cpa = true;
                r.cpa_nm = c.cpa_m / kMetresPerNauticalMile;
                r.tcpa_min = c.tcpa_s / 60.0;
                r.dangerous = AisDangerous(c, s.cpa_nm * kMetresPerNauticalMile, s.tcpa_min * 60.0);
            }
        }
        rows.push_back(std::move(r));
    }
    for (std::uint32_t m : gone)
        table.remove(m);
}

namespace {

// The value a row is sorted by; NaN when it has none.
double sort_value(const AisDisplayRow &r, AisSortKey k)
{
    switch (k) {
    case AisSortKey::range: return r.has_range ? r.range_nm : NAN;
    case AisSortKey::bearing: return r.has_range ? r.bearing : NAN;
    case AisSortKey::speed: return r.sog;
    case AisSortKey::course: return r.cog;
    case AisSortKey::cpa: return r.has_cpa ? r.cpa_nm : NAN;
    case AisSortKey::tcpa: return r.has_cpa && r.tcpa_min >= 0 ? r.tcpa_min : NAN;
    default: return static_cast<double>(r.mmsi);
    }
}

std::string number(double v, const char *format, bool known = true)
{
    if (!known || std::isnan(v))
        return "-";
    char b[32];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

}  // namespace

void AisSortRows(std::vector<AisDisplayRow> &rows, AisSortKey key)
{
    std::stable_sort(rows.begin(), rows.end(), [key](const AisDisplayRow &a, const AisDisplayRow &b) {
        if (key == AisSortKey::name) {
            if (a.name.empty() != b.name.empty())
                return !a.name.empty();
            if (a.name != b.name)
                return a.name < b.name;
            return a.mmsi < b.mmsi;
        }
        const double va = sort_value(a, key), vb = sort_value(b, key);
        if (std::isnan(va) != std::isnan(vb))
            return !std::isnan(va);
        if (!std::isnan(va) && va != vb)
            return va < vb;
        return a.mmsi < b.mmsi;
    });
}

std::string AisRowHeading()
{
    char b[160];
    std::snprintf(b, sizeof b, "%-9s %-20s %7s %5s %5s %5s %6s %6s", "MMSI", "Name", "Range", "Brg", "SOG",
                  "COG", "CPA", "TCPA");
    return b;
}

std::string AisFormatRow(const AisDisplayRow &r)
{
    char b[200];
    const std::string name = r.name.empty() ? "-" : r.name.substr(0, 20);
    std::snprintf(b, sizeof b, "%09u %-20s %7s %5s %5s %5s %6s %6s%s%s", r.mmsi, name.c_str(),
                  number(r.range_nm, "%.2f", r.has_range).c_str(), number(r.bearing, "%03.0f", r.has_range).c_str(),
                  number(r.sog, "%.1f").c_str(), number(r.cog, "%03.0f").c_str(),
                  number(r.cpa_nm, "%.2f", r.has_cpa).c_str(), number(r.tcpa_min, "%.1f", r.has_cpa).c_str(),
                  r.dangerous ? " DANGER" : "", r.lost ? " lost" : "");
    return b;
}

const char *AisKindText(AisKind k)
{
    switch (k) {
    case AisKind::class_a: return "Class A vessel";
    case AisKind::class_b: return "Class B vessel";
    case AisKind::aid: return "Aid to navigation";
    case AisKind::base_station: return "Base station";
    default: return "AIS station";
    }
}

std::string AisDescribe(const AisTarget &t, const AisDisplayRow *row, double now)
{
    std::string out;
    auto line = [&](const char *label, const std::string &value) {
        if (!value.empty() && value != "-")
            out += std::string(label) + ": " + value + "\n";
    };
    line("MMSI", std::to_string(t.mmsi));
    line("Kind", AisKindText(t.kind));
    line("Name", t.name);
    line("Call sign", t.callsign);
    line("Ship type", t.shiptype >= 0 ? std::to_string(t.shiptype) : "");
    if (t.to_bow + t.to_stern > 0)
        line("Size", std::to_string(t.to_bow + t.to_stern) + " x " + std::to_string(t.to_port + t.to_starboard) + " m");
    line("Destination", t.destination);
    line("Status", AisStatusText(t.status));
    line("Aid type", t.aid_type >= 0 ? std::to_string(t.aid_type) : "");
    if (t.has_position)
        line("Position", number(t.lat, "%.6f") + " " + number(t.lon, "%.6f"));
    line("Speed", number(t.sog, "%.1f kn"));
    line("Course", number(t.cog, "%.1f"));
    line("Heading", t.heading >= 0 ? std::to_string(t.heading) : "");
    line("Rate of turn", number(AisTurnDegreesPerMinute(t.turn), "%.0f deg/min"));
    if (row && row->has_range) {
        line("Range", number(row->range_nm, "%.2f NM"));
        line("Bearing", number(row->bearing, "%.0f"));
    }
    if (row && row->has_cpa) {
        line("CPA", number(row->cpa_nm, "%.2f NM"));
        line("TCPA", number(row->tcpa_min, "%.1f min"));
    }
    line("Last heard", number(now - t.last_report, "%.0f s ago"));
    return out;
}
