// The AIS target table.
#include "ais/ais_targets.h"

#include <algorithm>

void AisApplyReport(AisTarget &t, const AisReport &r, double now)
{
    t.mmsi = r.mmsi;
    t.own = t.own || r.own;
    const AisKind kind = r.kind();
    // A ship's position reports say what it is; a static report only names an unknown one.
    if (kind != AisKind::unknown && (t.kind == AisKind::unknown || r.has_motion || r.type == 4 || r.type == 21))
        t.kind = kind;
    if (r.has_position) {
        t.has_position = true;
        t.lat = r.lat / kAisLatLonDivisor;
        t.lon = r.lon / kAisLatLonDivisor;
    }
    if (r.has_motion) {
        t.sog = r.speed == kAisSpeedNotAvailable ? NAN : r.speed / 10.0;
        t.cog = r.course >= kAisCourseNotAvailable ? NAN : r.course / 10.0;
        t.heading = r.heading >= 360 ? -1 : r.heading;
    }
    if (r.has_turn)
        t.turn = r.turn;
    if (r.status >= 0)
        t.status = r.status;
    if (r.has_name)
        t.name = r.name;
    if (r.has_static) {
        if (!r.callsign.empty() || r.type == 5 || r.type == 24)
            t.callsign = r.callsign;
        if (r.shiptype >= 0)
            t.shiptype = r.shiptype;
        t.to_bow = r.to_bow;
        t.to_stern = r.to_stern;
        t.to_port = r.to_port;
        t.to_starboard = r.to_starboard;
    }
    if (r.has_destination)
        t.destination = r.destination;
    if (r.aid_type >= 0)
        t.aid_type = r.aid_type;
    t.last_report = now;
}

double AisTurnDegreesPerMinute(int raw)
{
    if (raw == kAisTurnNotAvailable || raw == 127 || raw == -127 || raw < -128 || raw > 127)
        return NAN;
    const double r = raw / 4.733;
    return raw < 0 ? -r * r : r * r;
}

const char *AisStatusText(int status)
{
    static const char *const kText[] = {
        "Under way using engine", "At anchor", "Not under command", "Restricted manoeuverability",
        "Constrained by her draught", "Moored", "Aground", "Engaged in fishing",
        "Under way sailing", "Reserved for HSC", "Reserved for WIG", "Power-driven vessel towing astern",
        "Power-driven vessel pushing ahead", "Reserved", "AIS-SART is active", "Not defined"};
    return status >= 0 && status < 16 ? kText[status] : "";
}

std::int64_t AisTargetTable::next_stamp(double now)
{
    const auto us = static_cast<std::int64_t>(std::floor(now * 1e6));
    last_stamp_ = std::max(us, last_stamp_ + 1);
    return last_stamp_;
}

void AisTargetTable::restamp(AisTarget &t, double now)
{
    if (t.stamp)
        by_stamp_.erase(t.stamp);
    t.stamp = next_stamp(now);
    by_stamp_.emplace(t.stamp, t.mmsi);
}

AisTarget &AisTargetTable::slot(std::uint32_t mmsi)
{
    auto it = by_mmsi_.find(mmsi);
    if (it != by_mmsi_.end())
        return it->second;
    // A flood of vessels cannot grow the table: the one heard longest ago makes room.
    while (by_mmsi_.size() >= capacity_ && !by_stamp_.empty()) {
        by_mmsi_.erase(by_stamp_.begin()->second);
        by_stamp_.erase(by_stamp_.begin());
        ++dropped_;
    }
    AisTarget &t = by_mmsi_[mmsi];
    t.mmsi = mmsi;
    return t;
}

const AisTarget &AisTargetTable::apply(const AisReport &r, double now)
{
    AisTarget &t = slot(r.mmsi);
    AisApplyReport(t, r, now);
    restamp(t, now);
    return t;
}

const AisTarget &AisTargetTable::put(const AisTarget &target, double now)
{
    AisTarget &t = slot(target.mmsi);
    const std::int64_t old = t.stamp;
    t = target;
    t.stamp = old;
    restamp(t, now);
    return t;
}

std::int64_t AisTargetTable::changed_since(std::int64_t since, std::size_t limit,
                                           std::vector<const AisTarget *> &out, bool &more,
                                           double now)
{
    more = false;
    auto it = by_stamp_.upper_bound(since);
    std::int64_t last = since;
    for (; it != by_stamp_.end(); ++it) {
        if (out.size() >= limit) {
            more = true;
            return last;
        }
        out.push_back(&by_mmsi_.at(it->second));
        last = it->first;
    }
    // Everything up to now has been told: later changes get later stamps.
    const auto us = static_cast<std::int64_t>(std::floor(now * 1e6));
    last_stamp_ = std::max({last_stamp_, us, since});
    return last_stamp_;
}

const AisTarget *AisTargetTable::find(std::uint32_t mmsi) const
{
    auto it = by_mmsi_.find(mmsi);
    return it == by_mmsi_.end() ? nullptr : &it->second;
}

bool AisTargetTable::remove(std::uint32_t mmsi)
{
    auto it = by_mmsi_.find(mmsi);
    if (it == by_mmsi_.end())
        return false;
    by_stamp_.erase(it->second.stamp);
    by_mmsi_.erase(it);
    return true;
}
