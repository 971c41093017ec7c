/*
 * Windows console side: a console mode on the handle marks a terminal, and the visible window's
 * width gives the columns. No resize signal exists, so PollTerminalResize compares the width with
 * the last one seen and raises the registered flag when it changes.
 */
#include <io.h>
#include <windows.h>

#include <initializer_list>

#include "cli/terminal.h"

namespace mv::cli {

namespace {

std::atomic<std::atomic<bool>*> g_resizedFlag{nullptr};
// 0 means no width seen yet, so the first poll after WatchTerminalResize only records the width.
std::atomic<int> g_lastColumns{0};

}  // namespace

bool IsTerminal(std::FILE* stream) {
  // A console handle, not merely a character device (_isatty is true for NUL as well).
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

void PrepareTerminal() {
  for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode))
      SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

int TerminalColumns(int fd) {
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (h != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(h, &info)) {
    // The visible window is measured, not the buffer: Left 0 and Right 119 give 120 columns.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns > 0)
      return columns;
  }
  return 80;
}

void WatchTerminalResize(std::atomic<bool>* resized) {
  g_resizedFlag.store(resized);
  g_lastColumns.store(0);
}

void StopWatchingTerminalResize() {
  g_resizedFlag.store(nullptr);
}

void PollTerminalResize(int fd) {
  const int columns = TerminalColumns(fd);
  const int last = g_lastColumns.exchange(columns);
  if (last != 0 && last != columns) {
    if (std::atomic<bool>* flag = g_resizedFlag.load())
      flag->store(true);
  }
}

}  // namespace mv::cli
