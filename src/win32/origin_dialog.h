// The "接続先の設定" dialog (resource IDD_ORIGINS): one Edit per site (201, 202) with the example
// of an origin under them (206), the extra CA file (203) with its browse button (205), the
// all-pages box (204), OK and キャンセル.
#pragma once

#include <windows.h>

#include <optional>

#include "window/window_view.h"

namespace mv::win32 {

// Shows the dialog filled with `current`; what was entered on OK, nothing on キャンセル.
std::optional<window::OriginSettings> RunOriginDialog(HWND owner,
                                                      const window::OriginSettings& current);

}  // namespace mv::win32
