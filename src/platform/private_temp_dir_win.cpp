#include <windows.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/file_path.h"
#include "platform/private_temp_dir.h"
#include "platform/wide_text_win.h"

namespace mv {

PrivateTempDir::PrivateTempDir() {
  // The user's temporary folder (only its owner may read it); a new folder of a random name,
  // created by this call alone: CreateDirectoryW fails on a name that exists.
  wchar_t base[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH)
    return;
  std::mt19937_64 random(
      std::random_device{}() ^ GetCurrentProcessId() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[32];
    swprintf(name, 32, L"miravel-%012llx",
             static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
    const std::wstring dir = std::wstring(base) + name;
    if (CreateDirectoryW(dir.c_str(), nullptr)) {
      path_ = Utf8FromWide(dir);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      return;
  }
}

PrivateTempDir::~PrivateTempDir() {
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(PathFromUtf8(path_), ec);
  }
}

}  // namespace mv
