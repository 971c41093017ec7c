/*
 * Maps errno values to fixed Japanese phrases. The EDQUOT and ETXTBSY cases are compiled only
 * where the system defines them. The read variant replaces just the ENOENT phrase.
 */
#include "platform/system_reason_ja.h"

#include <cerrno>

namespace mv {

std::string SystemReasonJapanese(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "フォルダが見つかりません";
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "ディスクの空きが足りません";
    case EFBIG:
      return "ファイルが大きすぎます";
    case EROFS:
      return "書き込みできないドライブです";
    case EISDIR:
      return "同じ名前のフォルダがあります";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return "ファイルが使用中です";
    case EIO:
      return "読み書き中にエラーが発生しました";
    default:
      // An unlisted error number n yields システムエラー followed by n in decimal.
      return "システムエラー " + std::to_string(err);
  }
}

std::string SystemReadReasonJapanese(int err) {
  return err == ENOENT ? "ファイルが見つかりません" : SystemReasonJapanese(err);
}

}  // namespace mv
