// Every key of the profile file with its section, form and default: the one place where a
// default is spelled. Readers take their defaults from here (profile/settings.h reads a key
// through this table), and the preferences dialog reads and writes its keys through it.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

enum class SettingForm {
    on_off,     // "on"/"off", read as a switch
    integer,
    text,       // read into a buffer of `size` characters, terminator included
    geometry,   // "%dx%d+%d+%d"
    position,   // "+%d+%d"
};

struct SettingKey {
    const char *section;
    const char *key;
    SettingForm form;
    // The default as the profile would hold it; "%s" stands for the data directory
    // (base/data_dir.h).
    // Null where the default is worked out where the key is used (window placements from the
    // main window's) or where there is none (the map history).
    const char *default_text;
    std::size_t size;   // text buffer of a read, terminator included
};

namespace settings {

// Fixed-size reads of keys whose form gives no size of its own.
constexpr std::size_t kLineSize = 256;

#define ZARN_SETTING(name, section, key, form, def, size) \
    inline constexpr SettingKey name{section, key, SettingForm::form, def, size};

ZARN_SETTING(kDdd, "General", "ddd", integer, "0", 20)
ZARN_SETTING(kUnits, "General", "units", text, "english", 20)
ZARN_SETTING(kNicecol, "General", "nicecol", on_off, "on", kLineSize)
ZARN_SETTING(kUseUtc, "General", "useutc", on_off, "on", kLineSize)
ZARN_SETTING(kToolbar, "General", "toolbar", on_off, "on", kLineSize)
ZARN_SETTING(kStatusbar, "General", "statusbar", on_off, "on", kLineSize)
ZARN_SETTING(kToolhelp, "General", "toolhelp", on_off, "off", kLineSize)
ZARN_SETTING(kGrid, "General", "grid", on_off, "off", kLineSize)
ZARN_SETTING(kInstruments, "General", "instruments", on_off, "off", kLineSize)
ZARN_SETTING(kSpeedometer, "General", "speedometer", on_off, "on", kLineSize)
ZARN_SETTING(kAnalogSpeedometer, "General", "analog_speedometer", on_off, "on", kLineSize)
ZARN_SETTING(kDigiposition, "General", "digiposition", on_off, "on", kLineSize)
ZARN_SETTING(kUtmposition, "General", "utmposition", on_off, "off", kLineSize)
ZARN_SETTING(kAnalogMax, "General", "analog_max", integer, "100", 20)
ZARN_SETTING(kMapdir, "General", "mapdir", text, "%s/maps", 255)
ZARN_SETTING(kVmapdir, "General", "vmapdir", text, "%s/maps/vmap/", 255)

ZARN_SETTING(kLayoutMain, "Layout", "main", geometry, "600x400", kLineSize)
ZARN_SETTING(kLayoutLegend, "Layout", "legend", geometry, nullptr, kLineSize)
ZARN_SETTING(kLayoutFeaturesX, "Layout", "features-xpos", integer, nullptr, 20)
ZARN_SETTING(kLayoutFeaturesY, "Layout", "features-ypos", integer, nullptr, 20)
ZARN_SETTING(kLayoutHelp, "Layout", "help", geometry, nullptr, kLineSize)
ZARN_SETTING(kLayoutDigispeed, "Layout", "digispeed", position, nullptr, 64)
ZARN_SETTING(kLayoutSpeedometer, "Layout", "speedometer", position, nullptr, 64)
ZARN_SETTING(kLayoutDigiposition, "Layout", "digiposition", position, nullptr, 64)
ZARN_SETTING(kLayoutUtmdigipos, "Layout", "utmdigipos", position, nullptr, 64)

ZARN_SETTING(kCurrentMap, "Maps", "current", text, "world.des", 255)
ZARN_SETTING(kMap1, "Maps", "map1", text, nullptr, kLineSize)
ZARN_SETTING(kMap2, "Maps", "map2", text, nullptr, kLineSize)
ZARN_SETTING(kMap3, "Maps", "map3", text, nullptr, kLineSize)
ZARN_SETTING(kMap4, "Maps", "map4", text, nullptr, kLineSize)
ZARN_SETTING(kMap5, "Maps", "map5", text, nullptr, kLineSize)
ZARN_SETTING(kDatum, "Maps", "datum", integer, "100", 20)
ZARN_SETTING(kEllipsoid, "Maps", "ellipsoid", integer, "20", 20)

ZARN_SETTING(kServer1, "Servers", "server1", text, "", 128)

// AIS targets: lost after `lost` seconds without a report and removed after `remove` (a slow
// class A ship reports every 3 minutes), course/speed vectors of `vector` minutes, names
// below `names` metres per pixel; the collision alarm (off until enabled) for a CPA under
// `cpa` nautical miles within `tcpa` minutes.
ZARN_SETTING(kAisLost, "AIS", "lost", integer, "360", 20)
ZARN_SETTING(kAisRemove, "AIS", "remove", integer, "900", 20)
ZARN_SETTING(kAisVector, "AIS", "vector", integer, "6", 20)
ZARN_SETTING(kAisNames, "AIS", "names", integer, "40", 20)
ZARN_SETTING(kAisAlarm, "AIS", "alarm", on_off, "off", kLineSize)
ZARN_SETTING(kAisCpa, "AIS", "cpa", text, "0.5", 20)
ZARN_SETTING(kAisTcpa, "AIS", "tcpa", integer, "20", 20)

// The boat's trail: shown or not, how many hours of it are kept, and the course-over-ground
// line ahead of the marker as minutes at the present speed (0: none).
ZARN_SETTING(kTrailShown, "Trail", "shown", on_off, "on", kLineSize)
ZARN_SETTING(kTrailHours, "Trail", "hours", integer, "24", 20)
ZARN_SETTING(kTrailCogMinutes, "Trail", "cog_minutes", integer, "6", 20)

// The autopilot output: "off", "serial" (the device at `baud`) or "tcp" (served on `port` of
// this computer only, as a navigation program's NMEA port).
ZARN_SETTING(kAutopilotOutput, "Autopilot", "output", text, "off", 20)
ZARN_SETTING(kAutopilotDevice, "Autopilot", "device", text, "/dev/ttyUSB0", 128)
ZARN_SETTING(kAutopilotBaud, "Autopilot", "baud", integer, "4800", 20)
ZARN_SETTING(kAutopilotPort, "Autopilot", "port", integer, "10110", 20)

ZARN_SETTING(kPrintDestination, "Printing", "destination", text, "file", 128)
ZARN_SETTING(kPrintCommand, "Printing", "printcommand", text, "lpr", 128)
ZARN_SETTING(kPrintFilename, "Printing", "filename", text, "zarn.ps", 128)
ZARN_SETTING(kPrintOrientation, "Printing", "orientation", text, "portrait", 128)
ZARN_SETTING(kPaperSize, "Printing", "papersize", integer, "0", 20)

ZARN_SETTING(kRouteColor, "Routes", "color", integer, "2", 20)
ZARN_SETTING(kRouteAction, "Routes", "action", integer, "0", 20)
ZARN_SETTING(kProximity, "Routes", "proximity", integer, "150", 20)
ZARN_SETTING(kProximityUnits, "Routes", "units", integer, "3", 20)

// Electronic charts: the colour set (day, dusk, night) and the depth contours, in metres,
// that the depth shading and the soundings are read against.
ZARN_SETTING(kChartPalette, "Charts", "palette", text, "day", 20)
ZARN_SETTING(kChartShallow, "Charts", "shallow_contour", integer, "2", 20)
ZARN_SETTING(kChartSafety, "Charts", "safety_contour", integer, "10", 20)
ZARN_SETTING(kChartDeep, "Charts", "deep_contour", integer, "30", 20)
// Follow Charts: the map of the library that holds the boat opens as it moves.
ZARN_SETTING(kChartFollow, "Charts", "follow", on_off, "off", kLineSize)

ZARN_SETTING(kMajorRoads, "Map Features", "Major Roads", integer, "1", 20)
ZARN_SETTING(kMinorRoads, "Map Features", "Minor Roads", integer, "1", 20)
ZARN_SETTING(kRoadNames, "Map Features", "Road Names", integer, "1", 20)
ZARN_SETTING(kRouteSymbols, "Map Features", "Route Symbols", integer, "1", 20)
ZARN_SETTING(kMajorPlaces, "Map Features", "Major Places", integer, "1", 20)
ZARN_SETTING(kMinorPlaces, "Map Features", "Minor Places", integer, "1", 20)
ZARN_SETTING(kMajorWaters, "Map Features", "Major Waters", integer, "1", 20)
ZARN_SETTING(kMinorWaters, "Map Features", "Minor Waters", integer, "1", 20)
ZARN_SETTING(kWaterNames, "Map Features", "Water Names", integer, "1", 20)
ZARN_SETTING(kRailroads, "Map Features", "Railroads", integer, "1", 20)
ZARN_SETTING(kUrbans, "Map Features", "Urbans", integer, "1", 20)
ZARN_SETTING(kMapTints, "Map Features", "Map Tints", integer, "1", 20)
ZARN_SETTING(kZipCodes, "Map Features", "ZIP Codes", integer, "1", 20)

#undef ZARN_SETTING

// The map history, most recent first.
inline constexpr const SettingKey *kMapHistory[] = {&kMap1, &kMap2, &kMap3, &kMap4, &kMap5};

}  // namespace settings

// Every key above, by section in the order of the profile's documentation.
std::span<const SettingKey *const> AllSettingKeys();

// The key of that section and name; null when the profile has no such key.
const SettingKey *FindSettingKey(std::string_view section, std::string_view key);

// The default text with "%s" replaced by the installation directory; empty without default.
std::string SettingDefaultText(const SettingKey &key);
// The default of an integer or on/off key as a number (on/off: 1 or 0); 0 without default.
int SettingDefaultInt(const SettingKey &key);
