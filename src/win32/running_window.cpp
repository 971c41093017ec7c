#include "win32/running_window.h"

#include <windows.h>

#include "platform/wide_text_win.h"
#include "win32/frm_main.h"
#include "window/window_layout.h"

namespace mv::win32 {

bool BringRunningWindowToFront() {
  HWND window = FindWindowW(FrmMain::kWindowClass, WideFromUtf8(window::kAppTitle).c_str());
  if (!window)
    return false;
  if (IsIconic(window))
    ShowWindow(window, SW_RESTORE);
  // A question the window is asking stays in front of it.
  SetForegroundWindow(GetLastActivePopup(window));
  return true;
}

}  // namespace mv::win32
