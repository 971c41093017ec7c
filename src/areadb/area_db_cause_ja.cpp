/*
 * Turns an AreaDbError's SQLite result code into a Japanese cause for messages; codes not listed
 * fall back to their number.
 */
#include "areadb/area_db_cause_ja.h"

#include <sqlite3.h>

namespace mv {

std::string AreaDbCauseJapanese(const AreaDbError& e) {
  // The low byte is the primary code, so extended codes such as SQLITE_IOERR_READ land on their
  // primary case; the fallback still shows the full code.
  switch (e.code() & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return "データベースのファイルではないか、壊れています";
    case SQLITE_CANTOPEN:
      return "ファイルを開けません";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "アクセスが拒否されました";
    case SQLITE_READONLY:
      return "ファイルに書き込めません";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "ほかのプログラムが使用中です";
    case SQLITE_FULL:
      return "ディスクの空きが足りません";
    case SQLITE_IOERR:
      return "読み書き中にエラーが発生しました";
    case SQLITE_NOMEM:
      return "メモリが足りません";
    case SQLITE_ERROR:
      return "地域データベースの形式ではありません";
    default:
      return "SQLite エラー " + std::to_string(e.code());
  }
}

}  // namespace mv
