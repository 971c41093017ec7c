/*
 * Turns a failed result into a Japanese message for the window. Proxy kinds name the proxy when
 * the result recorded one, and an HTTP status shows its number. kOther, or any kind the switch
 * does not list, falls through to the end and wraps the result's own cause text.
 */
#include "net/fetch_cause_ja.h"

namespace mv {

std::string FetchCauseJapanese(const FetchResult& failed) {
  // With a named proxy P, the word is followed by P and a space before the particle. Without one,
  // the bare word joins the particle directly.
  const std::string proxy =
      failed.proxy.empty() ? std::string("プロキシ") : "プロキシ " + failed.proxy + " ";
  switch (failed.kind) {
    case FetchFailure::kNone:
      return {};
    case FetchFailure::kConnectionRefused:
      return "接続が拒否されました";
    case FetchFailure::kConnectionReset:
      return "接続が切断されました";
    case FetchFailure::kNoConnection:
      return "サーバーに接続できませんでした";
    case FetchFailure::kNameNotResolved:
      return "ホスト名を解決できませんでした";
    case FetchFailure::kConnectTimeout:
      return "時間切れ（接続できませんでした）";
    case FetchFailure::kStallTimeout:
      return "時間切れ（応答が止まりました）";
    case FetchFailure::kBodyCutShort:
      return "ページが途中で切れました";
    case FetchFailure::kTlsCertificate:
      return "証明書を確認できませんでした。社内のプロキシが通信を中継している場合は、その認証局の"
             "証明書ファイルを「接続先の設定」（設定ファイルの [Sites] CaFile）で指定してください";
    case FetchFailure::kTls:
      return "暗号化通信を確立できませんでした";
    case FetchFailure::kHttpStatus:
      return "HTTP " + std::to_string(failed.httpStatus);
    case FetchFailure::kProxyRefused:
      return proxy + "に接続を拒否されました";
    case FetchFailure::kProxyUnreachable:
      return proxy + "に接続できませんでした";
    case FetchFailure::kProxyNotResolved:
      return proxy + "のホスト名を解決できませんでした";
    case FetchFailure::kProxyAuth:
      return proxy + "がユーザー名とパスワードを求めています（407）";
    case FetchFailure::kCancelled:
      return "中断されました";
    case FetchFailure::kLocalFile:
      return "ページを一時ファイルに保存できませんでした";
    case FetchFailure::kOther:
      break;
  }
  // Reached for kOther. An empty cause gives the generic communication-error phrase alone;
  // otherwise the English cause, e.g. "WinINet error 12345", goes inside the full-width brackets.
  return failed.cause.empty() ? std::string("通信エラー") : "通信エラー（" + failed.cause + "）";
}

}  // namespace mv
