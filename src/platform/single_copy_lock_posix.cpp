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

SingleCopyLock::SingleCopyLock(std::vector<std::string> places) : places_(std::move(places)) {}

SingleCopyLock::SingleCopyLock(std::string place)
    : places_(std::vector<std::string>{std::move(place)}) {}

SingleCopyLock::~SingleCopyLock() {
  Release();
}

LockResult SingleCopyLock::Acquire() {
  if (!handles_.empty())
    return LockResult::Acquired;
  for (const std::string& path : places_) {
    // O_NOFOLLOW: a link planted under the shared temporary folder's name is not followed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
      continue;  // this place cannot hold the lock
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      handles_.push_back(fd);
      held_.push_back(path);
      continue;
    }
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      Release();
      return LockResult::HeldByAnotherCopy;
    }
  }
  return handles_.empty() ? LockResult::Unavailable : LockResult::Acquired;
}

void SingleCopyLock::Release() {
  for (const std::intptr_t fd : handles_) {
    ::flock(static_cast<int>(fd), LOCK_UN);
    ::close(static_cast<int>(fd));
  }
  handles_.clear();
  held_.clear();
}

}  // namespace mv
