#include "geo/datum_setting.h"

#include "base/text_scanner.h"
#include "geo/datum.h"
#include "profile/settings.h"

#include <string>

int DatumSetting(const char *profile_path)
{
    return DatumIndexOrWgs84(ReadSettingInt(settings::kDatum, profile_path));
}

int EllipsoidSetting(int datum, const char *profile_path)
{
    const int own = DatumEllipsoid(datum);
    const std::string text = ReadSetting(settings::kEllipsoid, std::to_string(own).c_str(), profile_path);
    int index = 0;
    if (!ParseWholeInt(text.c_str(), &index))
        return own;
    return EllipsoidIndexOrWgs84(index);
}
