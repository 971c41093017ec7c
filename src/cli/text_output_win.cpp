// A console gets UTF-16 through WriteConsoleW: UTF-8 bytes written after SetConsoleOutputCP
// come out garbled on consoles that decode each write on its own or lack the code page. A
// redirected stream gets the UTF-8 bytes, as on POSIX systems.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "cli/text_output.h"
#include "platform/wide_text_win.h"

namespace mv::cli {

namespace {

// The console behind `fd`, or null when it is a file, a pipe or the NUL device.
HANDLE ConsoleOf(int fd) {
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) ? h : nullptr;
}

bool WriteConsoleAll(HANDLE console, std::string_view utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  // In pieces: old consoles refuse a single write of more than 64 KiB; a piece never ends
  // between the two halves of a surrogate pair.
  constexpr std::size_t kPiece = 8192;
  std::size_t done = 0;
  while (done < wide.size()) {
    std::size_t n = std::min(kPiece, wide.size() - done);
    if (done + n < wide.size() && IS_HIGH_SURROGATE(wide[done + n - 1]))
      --n;
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(n), &written, nullptr) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace

bool WriteText(std::FILE* stream, std::string_view utf8) {
  if (const HANDLE console = ConsoleOf(_fileno(stream))) {
    std::fflush(stream);
    return WriteConsoleAll(console, utf8);
  }
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

bool WriteTextToFd(int fd, std::string_view utf8) {
  if (const HANDLE console = ConsoleOf(fd))
    return WriteConsoleAll(console, utf8);
  std::size_t written = 0;
  while (written < utf8.size()) {
    const int n = _write(fd, utf8.data() + written, static_cast<unsigned>(utf8.size() - written));
    if (n <= 0)
      return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace mv::cli
