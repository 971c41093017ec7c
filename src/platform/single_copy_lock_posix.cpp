/*
 * Keeps the single-copy lock in flock-locked files. SingleCopyLockPlaces lists the runtime
 * folder's file when that folder is usable, and always lists the temporary folder's file named
 * with the user id. LockPlace opens and locks one such file without blocking, and the open
 * descriptor is the handle that UnlockPlace later unlocks and closes.
 */
#include "platform/single_copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mv {

bool UsableRuntimeFolder(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> SingleCopyLockPlaces() {
  std::vector<std::string> paths;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && UsableRuntimeFolder(runtime))
    paths.push_back(std::string(runtime) + "/Miravel_Search.lock");
  const char* tmp = std::getenv("TMPDIR");
  const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
  paths.push_back(tmpDir + "/Miravel_Search-" + std::to_string(::getuid()) + ".lock");
  return paths;
}

SingleCopyLock::PlaceLock SingleCopyLock::LockPlace(const std::string& path,
                                                    std::intptr_t& handle) {
  // O_NOFOLLOW: a link planted under the shared temporary folder's name is not followed.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return PlaceLock::kUnusable;
  // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for it.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    handle = fd;
    return PlaceLock::kTaken;
  }
  const int err = errno;
  ::close(fd);
  // Only EWOULDBLOCK means another copy holds the lock; any other flock failure makes the place
  // unusable. errno is saved first because close may change it.
  return err == EWOULDBLOCK ? PlaceLock::kHeldElsewhere : PlaceLock::kUnusable;
}

void SingleCopyLock::UnlockPlace(std::intptr_t handle) {
  ::flock(static_cast<int>(handle), LOCK_UN);
  ::close(static_cast<int>(handle));
}

}  // namespace mv
