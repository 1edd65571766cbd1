// The viewer's AIS state.
#include "ais/ais_view.h"

#include "gps/gps_display.h"
#include "gps/gps_protocol.h"
#include "profile/settings.h"
#include "shell/app_state.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

AisView &ais_view()
{
    static AisView view;
    return view;
}

double AisNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void AisReadSettings()
{
    AisView &v = ais_view();
    const char *path = app.profile_path.c_str();
    v.settings.lost_s = std::max(10, ReadSettingInt(settings::kAisLost, path));
    v.settings.remove_s = std::max(v.settings.lost_s, static_cast<double>(ReadSettingInt(settings::kAisRemove, path)));
    v.vector_min = std::clamp(ReadSettingInt(settings::kAisVector, path), 0, 120);
    v.names_mpp = std::max(0, ReadSettingInt(settings::kAisNames, path));
    v.settings.alarm = ReadSettingBool(settings::kAisAlarm, path);
    const double cpa = std::atof(ReadSetting(settings::kAisCpa, path).c_str());
    v.settings.cpa_nm = cpa > 0 && cpa < 100 ? cpa : 0.5;
    v.settings.tcpa_min = std::clamp(ReadSettingInt(settings::kAisTcpa, path), 1, 240);
}

bool AisOwnMotion(AisMotion &own)
{
    if (FixUsable(gps_fix)) {
        own.lat = gps_fix.lat;
        own.lon = gps_fix.lon;
        own.sog = gps_fix.speed;
        own.cog = gps_display.heading_known ? gps_display.heading : NAN;
        if (own.sog < 0.2)   // a boat lying still has no course to speak of
            own.sog = 0.0;
        return true;
    }
    for (const auto &[mmsi, t] : ais_view().client.targets.targets())
        if (t.own && t.has_position) {
            own = AisMotion{t.lat, t.lon, t.sog, t.cog};
            return true;
        }
    return false;
}

void AisRebuildRows(double now)
{
    AisView &v = ais_view();
    AisMotion own;
    const bool have_own = AisOwnMotion(own);
    AisBuildRows(v.client.targets, have_own ? &own : nullptr, v.settings, now, v.rows);
    AisSortRows(v.rows, AisSortKey::mmsi);
}

const AisDisplayRow *AisRow(std::uint32_t mmsi)
{
    const auto &rows = ais_view().rows;
    auto it = std::lower_bound(rows.begin(), rows.end(), mmsi,
                               [](const AisDisplayRow &r, std::uint32_t m) { return r.mmsi < m; });
    return it != rows.end() && it->mmsi == mmsi ? &*it : nullptr;
}
