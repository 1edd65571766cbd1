#include "profile/settings.h"

#include "profile/profile.h"

std::string ReadSetting(const SettingKey &key, const char *derived_default, const char *path)
{
    std::string buf(key.size, '\0');
    const int n = PROFILE_ReadString(key.section, key.key, derived_default, buf.data(), buf.size(), path);
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

std::string ReadSetting(const SettingKey &key, const char *path)
{
    return ReadSetting(key, SettingDefaultText(key).c_str(), path);
}

int ReadSettingInt(const SettingKey &key, const char *path)
{
    return PROFILE_ReadInt(key.section, key.key, SettingDefaultInt(key), path);
}

bool ReadSettingBool(const SettingKey &key, const char *path)
{
    return PROFILE_ReadBool(key.section, key.key, SettingDefaultText(key).c_str(), path);
}

int WriteSetting(const SettingKey &key, const char *value, const char *path)
{
    return PROFILE_WriteString(key.section, key.key, value, path);
}

int WriteSettingInt(const SettingKey &key, int value, const char *path)
{
    return PROFILE_WriteInt(key.section, key.key, value, path);
}

int WriteSettingBool(const SettingKey &key, bool on, const char *path)
{
    return PROFILE_WriteString(key.section, key.key, PROFILE_BoolText[on ? 1 : 0], path);
}
