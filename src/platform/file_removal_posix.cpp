/*
 * Removes a file that is to be replaced on POSIX systems. It first looks with lstat at what stands
 * at the path, so that folders and write-protected files are reported rather than removed. It then
 * unlinks the file and maps any errno to a RemovalFailure through FromErrno.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_removal.h"

namespace mv {

namespace {

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Permission errors and a read-only file system all read as a folder that cannot be written, since
// unlink needs write access to the folder rather than to the file.
RemovalFailure FromErrno(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
      return RemovalFailure::kReadOnlyFolder;
    case EBUSY:
    case ETXTBSY:
      return RemovalFailure::kInUse;
    case EISDIR:
      return RemovalFailure::kFolder;
    default:
      return RemovalFailure::kOther;
  }
}

}  // namespace

RemovalFailure RemoveFileToReplace(const std::string& path) {
  struct stat st {};
  // lstat judges a symbolic link itself, not its target; nothing at the path counts as success.
  if (lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? RemovalFailure::kNone : FromErrno(errno);
  if (S_ISDIR(st.st_mode))
    return RemovalFailure::kFolder;
  // Removing needs only the folder's permission here; a file without write permission is the
  // user's read-only file all the same.
  if (S_ISREG(st.st_mode) && access(path.c_str(), W_OK) != 0 && errno != EROFS)
    return access(FolderOf(path).c_str(), W_OK) != 0 ? RemovalFailure::kReadOnlyFolder
                                                     : RemovalFailure::kReadOnlyFile;
  if (unlink(path.c_str()) != 0)
    return errno == ENOENT ? RemovalFailure::kNone : FromErrno(errno);
  return RemovalFailure::kNone;
}

}  // namespace mv
