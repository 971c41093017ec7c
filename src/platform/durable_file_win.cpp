/*
 * Implements the same durable file calls with the Windows CRT and Win32. The replace creates a
 * fresh sibling with CREATE_NEW, flushes it, and moves it over the target with write-through,
 * because a folder cannot be synced here. Win32 failures reach callers as errno through
 * SetErrnoFromLastError.
 */
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/durable_file.h"
#include "platform/wide_text_win.h"

namespace mv {

namespace {

// Maps the few last-error codes that callers may tell apart; every other code becomes EIO.
void SetErrnoFromLastError() {
  const DWORD e = GetLastError();
  errno = e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL ? ENOSPC
          : e == ERROR_ACCESS_DENIED                          ? EACCES
          : e == ERROR_PATH_NOT_FOUND                         ? ENOENT
                                                              : EIO;
}

}  // namespace

bool SyncFileToDisk(std::FILE* file) {
  return _commit(_fileno(file)) == 0;
}

bool TruncateFile(std::FILE* file, long long length) {
  return _chsize_s(_fileno(file), length) == 0;
}

bool ReplaceFileDurably(const std::string& path, const std::string& content) {
  const std::wstring target = WideFromUtf8(path);
  const std::wstring fresh = target + L".new";
  // Made anew, never through a file someone put in its place.
  DeleteFileW(fresh.c_str());
  HANDLE h = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return false;
  }
  DWORD written = 0;
  // This is a single WriteFile call: a short count fails the replace rather than being retried.
  bool ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
            written == content.size() && FlushFileBuffers(h);
  if (!ok)
    SetErrnoFromLastError();
  ok = CloseHandle(h) && ok;
  // The rename reaches the disk before the call returns (the folder cannot be synced here).
  if (!ok || !MoveFileExW(fresh.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Only a failed move still needs errno set here.
    if (ok)
      SetErrnoFromLastError();
    DeleteFileW(fresh.c_str());
    return false;
  }
  return true;
}

void RemoveFileDurably(const std::string& path) {
  DeleteFileW(WideFromUtf8(path).c_str());
}

}  // namespace mv
