// On Linux the proxy is what the environment's variables say (proxy_choice.h).
#include "net/proxy_setting_place.h"

namespace mv {

const char* ProxySettingPlaceEnglish() {
  return "the variables http_proxy, https_proxy, all_proxy and no_proxy (a user name and password "
         "go in the proxy's URL: http://USER:PASSWORD@HOST:PORT)";
}

const char* ProxySettingPlaceJapanese() {
  return "環境変数 http_proxy・https_proxy・all_proxy・no_proxy（ユーザー名とパスワードはプロキシの"
         " URL に http://ユーザー名:パスワード@ホスト:ポート の形で入れます）";
}

}  // namespace mv
