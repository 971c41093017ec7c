// Drives miravel.exe from outside, as a user would, for the Linux side's tests under Wine:
//   miravel_window_driver job MIRAVEL.EXE OUT.csv   start the window (its settings choose the
//       selection and the origins), check that a second copy ends at once with 1 and brings the
//       minimised window back, press 取得開始, name OUT.csv in the save dialog, answer いいえ to
//       処理終了, close the window;
//   miravel_window_driver open MIRAVEL.EXE          start the window and close it.
// Exit status: the window's own (0) when every step went as expected, else a message and 2.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/wide_text_win.h"

namespace {

constexpr int kBtnAction = 111;
// Wine's first start on a busy machine can take long; the test's own time limit is far above.
constexpr int kStartSeconds = 240;

// The window being driven: ended when a step fails, so that nothing waits for it.
HANDLE gWindowProcess = nullptr;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "window_driver: %s\n", what.c_str());
  if (gWindowProcess)
    TerminateProcess(gWindowProcess, 99);
  std::exit(2);
}

PROCESS_INFORMATION Start(const std::wstring& exe) {
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi))
    Fail("cannot start the program");
  return pi;
}

struct Search {
  DWORD pid;
  const wchar_t* cls;
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[64] = {}, caption[256] = {};
  GetClassNameW(hwnd, cls, 64);
  GetWindowTextW(hwnd, caption, 256);
  if (pid == s->pid && IsWindowVisible(hwnd) && std::wstring(cls) == s->cls &&
      (!s->caption || std::wstring(caption) == s->caption)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The visible top-level window of `pid` with class `cls` (and caption), waited for up to
// `seconds`.
HWND WaitForWindow(DWORD pid, const wchar_t* cls, const wchar_t* caption, int seconds,
                   const char* what) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Search s{pid, cls, caption, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    if (s.found)
      return s.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Fail(std::string("no ") + what + " appeared");
}

DWORD WaitForExit(const PROCESS_INFORMATION& pi, int seconds) {
  if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0)
    Fail("the program did not end");
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

std::wstring StaticText(HWND box) {
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  return text;
}

int RunJob(const std::wstring& exe, const std::wstring& out) {
  const PROCESS_INFORMATION pi = Start(exe);
  gWindowProcess = pi.hProcess;
  HWND main =
      WaitForWindow(pi.dwProcessId, L"MiravelMainWindow", nullptr, kStartSeconds, "main window");
  // The deferred start-up (settings) runs once the window is shown.
  std::this_thread::sleep_for(std::chrono::seconds(1));

  // A second copy ends at once with 1 and shows nothing of its own; the running window, put
  // on the taskbar first, comes back to the front.
  ShowWindow(main, SW_MINIMIZE);
  if (!IsIconic(main))
    Fail("the window could not be put on the taskbar");
  const PROCESS_INFORMATION second = Start(exe);
  if (WaitForExit(second, 120) != 1)
    Fail("a second copy did not end with 1");
  for (int i = 0; i < 50 && IsIconic(main); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (IsIconic(main))
    Fail("a second copy left the running window on the taskbar");

  PostMessageW(main, WM_COMMAND, MAKEWPARAM(kBtnAction, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(main, kBtnAction)));
  HWND save = WaitForWindow(pi.dwProcessId, L"#32770", L"取得情報の保存先を指定してください", 30,
                            "save dialog");
  // The file name box: edt1 in the classic layout, cmb13 in the explorer one.
  for (int id : {0x480, 0x47c})
    if (HWND box = GetDlgItem(save, id))
      SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(out.c_str()));
  PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

  HWND done = WaitForWindow(pi.dwProcessId, L"#32770", L"処理終了", 300, "completion message");
  const std::wstring text = StaticText(done);
  std::printf("%s\n", mv::Utf8FromWide(text).c_str());
  // The question, with the job's counts between its two lines when there are any.
  const std::wstring first = L"情報の取得が完了しました。\n";
  const std::wstring last = L"保存したファイルを開きますか？";
  if (text.compare(0, first.size(), first) != 0 || text.size() < last.size() ||
      text.compare(text.size() - last.size(), last.size(), last) != 0)
    Fail("unexpected completion message");
  PostMessageW(done, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  PostMessageW(main, WM_CLOSE, 0, 0);
  return static_cast<int>(WaitForExit(pi, 120));
}

int OpenAndClose(const std::wstring& exe) {
  const PROCESS_INFORMATION pi = Start(exe);
  gWindowProcess = pi.hProcess;
  HWND main =
      WaitForWindow(pi.dwProcessId, L"MiravelMainWindow", nullptr, kStartSeconds, "main window");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  PostMessageW(main, WM_CLOSE, 0, 0);
  return static_cast<int>(WaitForExit(pi, 120));
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc == 4 && std::wstring(argv[1]) == L"job")
    return RunJob(argv[2], argv[3]);
  if (argc == 3 && std::wstring(argv[1]) == L"open")
    return OpenAndClose(argv[2]);
  std::fprintf(stderr, "usage: miravel_window_driver job MIRAVEL.EXE OUT.csv | open MIRAVEL.EXE\n");
  return 64;
}
