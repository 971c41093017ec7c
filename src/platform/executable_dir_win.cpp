#include <windows.h>

#include <string>

#include "platform/executable_dir.h"
#include "platform/wide_text_win.h"

namespace mv {

std::string ExecutableDir() {
  // The path may be longer than MAX_PATH (long-path aware systems): grow until it fits.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0)
      return ".";
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  const std::size_t slash = buf.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : Utf8FromWide(std::wstring_view(buf).substr(0, slash));
}

}  // namespace mv
