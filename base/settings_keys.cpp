#include "base/settings_keys.h"

#include "base/data_dir.h"
#include "base/text_scanner.h"

#include <cstring>
#include <strings.h>

namespace {

using namespace settings;

constexpr const SettingKey *kAll[] = {
    &kDdd, &kUnits, &kNicecol, &kUseUtc, &kToolbar, &kStatusbar, &kToolhelp, &kGrid,
    &kInstruments, &kSpeedometer, &kAnalogSpeedometer, &kDigiposition, &kUtmposition,
    &kAnalogMax, &kMapdir, &kVmapdir,
    &kLayoutMain, &kLayoutLegend, &kLayoutFeaturesX, &kLayoutFeaturesY, &kLayoutHelp,
    &kLayoutDigispeed, &kLayoutSpeedometer, &kLayoutDigiposition, &kLayoutUtmdigipos,
    &kCurrentMap, &kMap1, &kMap2, &kMap3, &kMap4, &kMap5, &kDatum, &kEllipsoid,
    &kServer1,
    &kAisLost, &kAisRemove, &kAisVector, &kAisNames, &kAisAlarm, &kAisCpa, &kAisTcpa,
    &kTrailShown, &kTrailHours, &kTrailCogMinutes,
    &kAutopilotOutput, &kAutopilotDevice, &kAutopilotBaud, &kAutopilotPort,
    &kPrintDestination, &kPrintCommand, &kPrintFilename, &kPrintOrientation, &kPaperSize,
    &kRouteColor, &kRouteAction, &kProximity, &kProximityUnits,
    &kChartPalette, &kChartShallow, &kChartSafety, &kChartDeep, &kChartFollow,
    &kMajorRoads, &kMinorRoads, &kRoadNames, &kRouteSymbols, &kMajorPlaces, &kMinorPlaces,
    &kMajorWaters, &kMinorWaters, &kWaterNames, &kRailroads, &kUrbans, &kMapTints, &kZipCodes,
};

}  // namespace

std::span<const SettingKey *const> AllSettingKeys()
{
    return kAll;
}

const SettingKey *FindSettingKey(std::string_view section, std::string_view key)
{
    for (const SettingKey *k : kAll)
        if (section == k->section && key == k->key)
            return k;
    return nullptr;
}

std::string SettingDefaultText(const SettingKey &key)
{
    if (!key.default_text)
        return {};
    std::string out = key.default_text;
    const auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, DataDir());
    return out;
}

int SettingDefaultInt(const SettingKey &key)
{
    if (!key.default_text)
        return 0;
    if (key.form == SettingForm::on_off)
        return ::strcasecmp(key.default_text, "on") == 0 ? 1 : 0;
    int v = 0;
    return ParseWholeInt(key.default_text, &v) ? v : 0;
}
