/*
 * Finds the places for the single-copy lock and holds exclusive flock locks on files there.
 * SingleInstanceLockPaths lists the runtime folder's file only when UsableRuntimeFolder accepts
 * that folder, then always the per-user file in the temporary folder. Acquire opens and locks each
 * path in order and keeps the descriptors until Release or destruction, which unlock and close
 * them.
 */
#include "qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mv::qt {

bool UsableRuntimeFolder(const std::string& dir) {
  struct stat st {};
  // All five checks must pass; an empty string fails before the file system is touched.
  return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> SingleInstanceLockPaths() {
  std::vector<std::string> paths;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && UsableRuntimeFolder(runtime))
    paths.push_back(std::string(runtime) + "/Miravel_Search.lock");
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
  paths.push_back(tmpDir + "/Miravel_Search-" + std::to_string(::getuid()) + ".lock");
  return paths;
}

SingleInstanceLock::SingleInstanceLock(std::vector<std::string> paths) : paths_(std::move(paths)) {}

SingleInstanceLock::SingleInstanceLock(std::string path)
    : paths_(std::vector<std::string>{std::move(path)}) {}

SingleInstanceLock::~SingleInstanceLock() {
  Release();
}

LockResult SingleInstanceLock::Acquire() {
  // Calling Acquire again while the lock is held returns Acquired without reopening anything.
  if (!fds_.empty())
    return LockResult::Acquired;
  for (const std::string& path : paths_) {
    // O_NOFOLLOW: a link planted under the shared temporary folder's name is not followed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
      continue;  // this place cannot hold the lock
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fds_.push_back(fd);
      held_.push_back(path);
      continue;
    }
    const int err = errno;
    ::close(fd);
    // Only EWOULDBLOCK means another copy holds the lock, and the locks already taken are dropped
    // at once. Any other flock error just skips this place.
    if (err == EWOULDBLOCK) {
      Release();
      return LockResult::HeldByAnotherCopy;
    }
  }
  // Example: the runtime file locks but the temporary file cannot be opened, which gives Acquired
  // with one held path.
  return fds_.empty() ? LockResult::Unavailable : LockResult::Acquired;
}

void SingleInstanceLock::Release() {
  for (const int fd : fds_) {
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }
  fds_.clear();
  held_.clear();
}

}  // namespace mv::qt
