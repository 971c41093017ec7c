// A failed request's cause in Japanese words, for the window's messages.
#pragma once

#include <string>

#include "net/download_page.h"

namespace mv {

// The cause of `failed` in Japanese (UTF-8): "接続が拒否されました",
// "ホスト名を解決できませんでした", "時間切れ", "証明書を確認できませんでした", "HTTP 503", ...
// Empty for a request that did not fail.
std::string FetchCauseJapanese(const FetchResult& failed);

}  // namespace mv
