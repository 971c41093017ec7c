// miravel.exe: the desktop window on Windows.
#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <string>

#include "platform/single_copy_lock.h"
#include "platform/wide_text_win.h"
#include "settings/path_environment.h"
#include "win32/dialogs.h"
#include "win32/frm_main.h"
#include "win32/running_window.h"
#include "win32/window_snapshot.h"
#include "window/window_layout.h"
#include "window/window_paths.h"

using namespace mv::win32;

namespace {

// A switch for development only, not shown anywhere: --screenshot FILE.bmp saves the window as it
// stands after start-up and ends.
std::string ScreenshotSwitch() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string file;
  for (int i = 1; argv && i + 1 < argc; ++i) {
    if (std::wstring(argv[i]) == L"--screenshot")
      file = mv::Utf8FromWide(argv[i + 1]);
  }
  LocalFree(argv);
  return file;
}

void ShowError(const std::string& text) {
  MessageBoxW(nullptr, mv::WideFromUtf8(text).c_str(),
              mv::WideFromUtf8(mv::window::kAppTitle).c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // A second copy ends at once, before any window exists, and shows nothing of its own: it brings
  // the running copy's window to the front.
  mv::SingleCopyLock lock;
  if (lock.Acquire() == mv::LockResult::HeldByAnotherCopy) {
    BringRunningWindowToFront();
    return 1;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const std::string screenshot = ScreenshotSwitch();

  int exitCode = 0;
  const mv::window::WindowPaths files(mv::CurrentRuntimePaths());
  if (!files.Usable()) {
    ShowError(mv::window::WindowPaths::Problem());
    lock.Release();
    return 1;
  }
  try {
    SystemDialogs dialogs;
    FrmMain frm(files.Paths(), dialogs);
    if (!screenshot.empty()) {
      frm.OnStartupFinished([&] {
        RedrawWindow(frm.Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        exitCode = SaveWindowBitmap(frm.Handle(), screenshot) ? 0 : 1;
        DestroyWindow(frm.Handle());
      });
    }
    frm.Show(showCommand);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (!frm.PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError(std::string());
  }
  lock.Release();
  CoUninitialize();
  return exitCode;
}
