/*
 * Removes a file that is to be replaced on Windows. Attributes decide first whether a folder or a
 * read-only file stands there; only then does DeleteFileW run, and its last error is mapped to a
 * RemovalFailure.
 */
#include <windows.h>

#include "platform/file_removal.h"
#include "platform/wide_text_win.h"

namespace mv {

RemovalFailure RemoveFileToReplace(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // A missing file or folder means there is nothing to remove; any other lookup failure is kOther.
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? RemovalFailure::kNone
                                                                      : RemovalFailure::kOther;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return RemovalFailure::kFolder;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    return RemovalFailure::kReadOnlyFile;
  if (DeleteFileW(wide.c_str()))
    return RemovalFailure::kNone;
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
      return RemovalFailure::kNone;
    // Another process holding the file open shows up as a sharing, lock or mapping violation.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return RemovalFailure::kInUse;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return RemovalFailure::kReadOnlyFolder;
    default:
      return RemovalFailure::kOther;
  }
}

}  // namespace mv
