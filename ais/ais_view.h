// The viewer's AIS targets (X half): the copy of the GPS server's targets, the settings read
// from the profile, the rows the list and the alarm use, and the pieces that show them.
#pragma once
#include "ais/ais_alarm.h"
#include "ais/ais_client.h"
#include "ais/ais_display.h"

#include <cstdint>
#include <vector>

struct AisView {
    AisClient client;
    AisDisplaySettings settings;
    int vector_min = 6;         // course/speed vector length
    double names_mpp = 40;      // names drawn below this many metres per pixel
    std::vector<AisDisplayRow> rows;   // every target but the own ship, by MMSI
    AisAlarm alarm;
    std::uint32_t selected = 0; // the target last clicked
};
AisView &ais_view();

// Monotonic seconds, the clock the targets' last reports are kept in.
double AisNow();
// Reads the AIS keys of the profile.
void AisReadSettings();
// The own ship's position and motion: the GPS fix, else the own transponder's report.
bool AisOwnMotion(AisMotion &own);
// Rebuilds the rows from the targets at `now` (and drops targets past the removal time).
void AisRebuildRows(double now);
const AisDisplayRow *AisRow(std::uint32_t mmsi);

// The connection to the GPS server's targets, kept while tracking (ais_link.cpp).
void AisLinkHeartbeat();
void AisLinkStop();

// The map overlay (ais_overlay.cpp).
void AisDrawOverlay();
bool AisClickTarget(int x, int y);
inline constexpr int kOverlayAisTargets = 150;

// The target list and a target's description (ais_list.cpp).
void AisShowList();
void AisUpdateList();
void AisShowTarget(std::uint32_t mmsi);

// The collision alarm (ais_alarm_x.cpp): each heartbeat after the rows.
void AisAlarmHeartbeat();
// Switches the alarm, keeps the switch in the profile and shows it on the menu item and
// the preferences page.
void AisSetAlarm(bool on);
void AisShowAlarmState(bool on);       // ais_registration.cpp
void AisPreferencesShowAlarm(bool on); // ais_preferences.cpp
