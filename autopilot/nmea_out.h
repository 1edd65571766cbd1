// The sentences an autopilot steers by, for the active leg, in NMEA 0183: RMB (recommended
// minimum navigation), APB (autopilot sentence B), XTE (cross-track error) and BOD (bearing
// origin to destination). Bearings are true (no magnetic variation is known here, so the
// magnetic fields are empty); distances in nautical miles, speeds in knots. Core.
#pragma once
#include "route/active_leg.h"

#include <string>
#include <string_view>

// Two upper-case hex digits of the XOR of every byte of `body` (what lies between '$' and '*').
std::string NmeaChecksum(std::string_view body);
// "$" body "*" checksum CR LF.
std::string NmeaSentence(std::string_view body);

// A waypoint identifier as the sentences may carry it: the characters a field may hold
// (printable ASCII but the field, checksum and start delimiters), at most 10; the waypoint's
// number ("003") where the name leaves none.
std::string NmeaWaypointId(const std::string &name, int number);

// The four sentences of the leg, each whole with its line end, RMB APB XTE BOD in that
// order; `valid` false marks them void (status V: no usable fix).
std::string AutopilotSentences(const ActiveLeg &leg, bool valid, std::string_view talker = "EC");
