// Removing a file that a new one is to replace, with the reason in the user's terms when it
// cannot be removed: the window tells a file open in another program apart from a read-only
// file or folder, since each asks the user for something else.
#pragma once

#include <string>

namespace mv {

enum class RemovalFailure {
  kNone,            // removed, or nothing was there
  kInUse,           // another program holds the file open
  kReadOnlyFile,    // the file is marked read-only
  kReadOnlyFolder,  // its folder cannot be written (read-only, or no permission)
  kFolder,          // a folder stands under that name
  kOther,           // any other reason
};

// Removes the file at `path` (UTF-8). A read-only file is left in place on every system, as
// Windows leaves it, so a file the user protected is never replaced behind her back.
RemovalFailure RemoveFileToReplace(const std::string& path);

}  // namespace mv
