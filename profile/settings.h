// Reading a settings key from the profile with the default its table row gives
// (base/settings_keys.h), so no reader spells a default of its own.
#pragma once
#include "base/settings_keys.h"

#include <string>

// The text of a key, at most key.size - 1 characters.
std::string ReadSetting(const SettingKey &key, const char *path);
// For a key whose default is worked out where it is used (a window placement).
std::string ReadSetting(const SettingKey &key, const char *derived_default, const char *path);
int ReadSettingInt(const SettingKey &key, const char *path);
bool ReadSettingBool(const SettingKey &key, const char *path);

int WriteSetting(const SettingKey &key, const char *value, const char *path);
int WriteSettingInt(const SettingKey &key, int value, const char *path);
int WriteSettingBool(const SettingKey &key, bool on, const char *path);
