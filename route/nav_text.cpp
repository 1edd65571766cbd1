#include "route/nav_text.h"

#include <cstdio>

NavText NavDistanceText(double value)
{
    NavText t{};
    // Truncated as an integer would be; far beyond the range of an int there is only "K".
    const double whole = value < 0 ? -1.0 : static_cast<double>(static_cast<long long>(value > 9e18 ? 9e18 : value));
    if (whole <= 9) std::snprintf(t.text, sizeof t.text, "%1.2lf", value);
    else if (whole <= 99) std::snprintf(t.text, sizeof t.text, "%2.1lf", value);
    else if (whole <= 9999) std::snprintf(t.text, sizeof t.text, "%4.0lf", value);
    else std::snprintf(t.text, sizeof t.text, "%3.0lfK", value / 1000.0);
    return t;
}

NavText NavCourseText(double degrees)
{
    NavText t{};
    std::snprintf(t.text, sizeof t.text, " %03.0lf\xB0", degrees);
    return t;
}

NavText NavWaypointLabel(const std::string &name, int index)
{
    NavText t{};
    if (!name.empty()) std::snprintf(t.text, sizeof t.text, "%s", name.c_str());
    else std::snprintf(t.text, sizeof t.text, " %d", index + 1);
    return t;
}

NavText NavAlertText(int number)
{
    NavText t{};
    std::snprintf(t.text, sizeof t.text, "Aproaching waypoint #%d\n", number);
    return t;
}

NavText LegDistanceText(double value, const char *unit)
{
    NavText t{};
    std::snprintf(t.text, sizeof t.text, value < 1000 ? "%.1lf%s" : "%.0lf%s", value, unit);
    return t;
}

NavText LegBearingText(double degrees)
{
    NavText t{};
    std::snprintf(t.text, sizeof t.text, "%03.0lf\xB0", degrees);
    return t;
}
