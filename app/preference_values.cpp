#include "app/preference_values.h"

#include "geo/datum.h"
#include "geo/datum_setting.h"
#include "geo/distance.h"
#include "profile/settings.h"

#include <algorithm>

const char *const kRouteColourNames[6] = {"None", "Black", "White", "Red", "Green", "Blue"};
const char *const kAlarmActionNames[8] = {
    "Popup alert Dialog",      "Popup and Beep 1 time", "Popup and Beep 5 times",
    "Popup and Beep 10 times", "Popup and Beep till ack.", "Beep 1 time",
    "Beep 5 times",            "Beep 10 times"};
const char *const kProximityUnitNames[6] = {"m", "Km", "feet", "yards", "miles", "nm"};

namespace {

// A stored index outside its list (a hand-edited profile) shows the list's default.
int in_list(int value, int count, int fallback)
{
    return value >= 0 && value < count ? value : fallback;
}

}  // namespace

void SplitServerSetting(const std::string &setting, std::string &host, std::string &port)
{
    const size_t colon = setting.find(':');
    host = setting.substr(0, colon);
    port = colon == std::string::npos ? std::string() : setting.substr(colon + 1);
    if (port.empty())
        port = "5678";
}

PreferenceValues ReadPreferenceValues(const char *path, int coord_format, int units, bool nicecol,
                                      bool useutc, bool pdebug)
{
    using namespace settings;
    PreferenceValues v;
    v.coord_format = std::clamp(coord_format, 0, 3);
    v.units = std::clamp(units, 1, 3);
    v.nicecol = nicecol;
    v.useutc = useutc;
    v.pdebug = pdebug;
    v.print_destination = ReadSetting(kPrintDestination, path) == "printer" ? 0 : 1;
    v.print_orientation = ReadSetting(kPrintOrientation, path) == "portrait" ? 0 : 1;
    v.paper_size = in_list(ReadSettingInt(kPaperSize, path), 3, 0);
    v.print_command = ReadSetting(kPrintCommand, path);
    v.file_name = ReadSetting(kPrintFilename, path);
    SplitServerSetting(ReadSetting(kServer1, path), v.host, v.port);
    v.timeout = "10";
    // As start-up reads them, so the dialog shows the grid the read-outs are on.
    v.datum = DatumSetting(path);
    v.ellipsoid = EllipsoidSetting(v.datum, path);
    v.route_colour = in_list(ReadSettingInt(kRouteColor, path), 6, 2);
    v.alarm_action = in_list(ReadSettingInt(kRouteAction, path), 8, 0);
    v.proximity_units = in_list(ReadSettingInt(kProximityUnits, path), 6, 3);
    v.proximity = std::to_string(ReadSettingInt(kProximity, path));
    return v;
}

void WritePreferenceValues(const PreferenceValues &v, const char *path)
{
    using namespace settings;
    WriteSettingInt(kDdd, v.coord_format, path);
    WriteSetting(kServer1, (v.host + ":" + v.port).c_str(), path);
    WriteSetting(kUnits, kUnitsNames[std::clamp(v.units, 0, 3)], path);
    WriteSettingBool(kNicecol, v.nicecol, path);
    WriteSettingBool(kUseUtc, v.useutc, path);
    WriteSettingInt(kDatum, v.datum, path);
    WriteSettingInt(kEllipsoid, v.ellipsoid, path);
    WriteSettingInt(kPaperSize, v.paper_size, path);
    WriteSetting(kPrintDestination, v.print_destination == 0 ? "printer" : "file", path);
    WriteSetting(kPrintOrientation, v.print_orientation == 0 ? "portrait" : "landscape", path);
    WriteSetting(kPrintCommand, v.print_command.c_str(), path);
    WriteSetting(kPrintFilename, v.file_name.c_str(), path);
    WriteSettingInt(kRouteColor, v.route_colour, path);
    WriteSettingInt(kRouteAction, v.alarm_action, path);
    WriteSetting(kProximity, v.proximity.c_str(), path);
    WriteSettingInt(kProximityUnits, v.proximity_units, path);
}
