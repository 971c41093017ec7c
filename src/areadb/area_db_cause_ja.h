// An area database failure's cause in Japanese words, for the window's messages and those of a
// Japanese run of the command line.
#pragma once

#include <string>

#include "areadb/area_db.h"

namespace mv {

// The cause of `e` (UTF-8): "データベースのファイルではないか、壊れています",
// "ファイルを開けません", "ほかのプログラムが使用中です", ...
std::string AreaDbCauseJapanese(const AreaDbError& e);

}  // namespace mv
