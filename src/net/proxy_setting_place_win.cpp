// On Windows the proxy is the system's (WinINet's preconfigured settings).
#include "net/proxy_setting_place.h"

namespace mv {

const char* ProxySettingPlaceEnglish() {
  return "the system's proxy settings (Settings > Network & Internet > Proxy)";
}

const char* ProxySettingPlaceJapanese() {
  return "Windows のプロキシ設定（設定 → ネットワークとインターネット → プロキシ）";
}

}  // namespace mv
