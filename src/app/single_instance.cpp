/*
 * Builds a per-user lock file path and holds an exclusive, non-blocking flock on it while a
 * SingleInstanceLock owns the open descriptor; the destructor releases it.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace mv::app {

std::string SingleInstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset or empty XDG_RUNTIME_DIR falls back to /tmp, where the uid keeps users apart.
  if (runtime && *runtime)
    return std::string(runtime) + "/Miravel_Search.lock";
  return "/tmp/Miravel_Search-" + std::to_string(::getuid()) + ".lock";
}

SingleInstanceLock::SingleInstanceLock(std::string path) : path_(std::move(path)) {}

SingleInstanceLock::~SingleInstanceLock() {
  Release();
}

bool SingleInstanceLock::Acquire() {
  if (fd_ >= 0)
    return true;
  // O_NOFOLLOW: a link planted under the shared /tmp name is not followed.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  // LOCK_NB makes a second copy fail at once instead of waiting; the descriptor is closed so fd_
  // stays -1.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void SingleInstanceLock::Release() {
  if (fd_ < 0)
    return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace mv::app
