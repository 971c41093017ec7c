/*
 * Maps an errno value to a short Japanese reason for messages, grouping codes that mean the same
 * to the user, such as missing folder, denied access or full disk; any other code is shown by its
 * number.
 */
#include "app/system_reason.h"

#include <cerrno>

namespace mv::app {

QString SystemReason(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("フォルダが見つかりません");
    case EACCES:
    case EPERM:
      return QStringLiteral("アクセスが拒否されました");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return QStringLiteral("ディスクの空きが足りません");
    case EFBIG:
      return QStringLiteral("ファイルが大きすぎます");
    case EROFS:
      return QStringLiteral("書き込みできないドライブです");
    case EISDIR:
      return QStringLiteral("同じ名前のフォルダがあります");
    case ENAMETOOLONG:
      return QStringLiteral("ファイル名が長すぎます");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("開いているファイルが多すぎます");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("ファイルが使用中です");
    case EIO:
      return QStringLiteral("読み書き中にエラーが発生しました");
    default:
      return QStringLiteral("システムエラー %1").arg(err);
  }
}

}  // namespace mv::app
