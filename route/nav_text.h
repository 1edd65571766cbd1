// Texts of the navigation readings and of the route editor's computed columns. Core.
#pragma once
#include <string>

struct NavText {
    char text[352];
    const char *c_str() const { return text; }
};

// Distance left: "%1.2lf" up to 9, "%2.1lf" up to 99, "%4.0lf" up to 9999 (by the whole part),
// beyond that thousands with a "K": "%3.0lfK".
NavText NavDistanceText(double value);

// A course or heading " %03.0lf°" (degree sign 0xB0).
NavText NavCourseText(double degrees);

// The active waypoint's label: its name, or " %d" with its number from 1 when it has none.
NavText NavWaypointLabel(const std::string &name, int index);

// The proximity alert for a waypoint number from 1.
NavText NavAlertText(int number);

// The editor's distance ("%.1lf%s" below 1000, "%.0lf%s" from there) and bearing ("%03.0lf°").
NavText LegDistanceText(double value, const char *unit);
NavText LegBearingText(double degrees);
