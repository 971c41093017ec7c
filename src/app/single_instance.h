// At most one copy of the window runs per user: a lock on a file named after "Miravel_Search"
// in the user's runtime folder ($XDG_RUNTIME_DIR, or /tmp with the user id in the name).
#pragma once

#include <string>

namespace mv::app {

// The lock file's path for the current user.
std::string SingleInstanceLockPath();

class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(std::string path = SingleInstanceLockPath());
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Takes the lock. False when another copy holds it or the file cannot be opened.
  bool Acquire();
  void Release();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace mv::app
