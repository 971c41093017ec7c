// The names of the settings file's keys, each with its section, in one place: the window, the
// command line and the city-table update read and write the same keys, and a key's name is part
// of the file a user keeps between versions.
#pragma once

#include "settings/ini_file.h"

#include <string>

#include "domain/site.h"

namespace mv {

// A setting's place in the settings file.
struct SettingKey {
  const char* section;
  const char* name;
};

// The window's last selection: the site (0 = site 1, 1 = site 2), the prefecture's row and the
// ticked rows of the city list.
inline constexpr SettingKey kSelModeSetting{"Config", "SelMode"};
inline constexpr SettingKey kAreaSetting{"Config", "Area"};
inline constexpr SettingKey kSelAreaSetting{"Config", "SelArea"};
// The save dialog's type chosen last and the folder used last.
inline constexpr SettingKey kSaveTypeSetting{"Config", "SaveType"};
inline constexpr SettingKey kSaveFolderSetting{"Config", "SaveFolder"};
// 1 when a job reads every list page of a city, not only the first.
inline constexpr SettingKey kAllPagesSetting{"Config", "AllPages"};
// Each site's origin and the CA bundle used for both.
inline constexpr SettingKey kSite1OriginSetting{"Sites", "Site1Origin"};
inline constexpr SettingKey kSite2OriginSetting{"Sites", "Site2Origin"};
inline constexpr SettingKey kCaFileSetting{"Sites", "CaFile"};

// The origin setting of a site.
inline constexpr SettingKey SiteOriginSetting(Site site) {
  return site == Site::kMiravel ? kSite1OriginSetting : kSite2OriginSetting;
}

// ReadIniString, ReadIniInt and WriteIniString for one setting.
inline std::string ReadSetting(const std::string& ini, SettingKey key,
                               const std::string& fallback = {}) {
  return ReadIniString(ini, key.section, key.name, fallback);
}
inline int ReadIntSetting(const std::string& ini, SettingKey key, int fallback) {
  return ReadIniInt(ini, key.section, key.name, fallback);
}
inline bool WriteSetting(const std::string& ini, SettingKey key, const std::string& value) {
  return WriteIniString(ini, key.section, key.name, value);
}

}  // namespace mv
