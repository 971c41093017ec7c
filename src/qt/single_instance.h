// At most one copy of the window runs per user: locks on files named after "Miravel_Search" in
// the user's runtime folder ($XDG_RUNTIME_DIR) and in the temporary folder ($TMPDIR or /tmp,
// with the user id in the name). A copy takes the lock in every one of these places it can use;
// a runtime folder that cannot be used (unset, gone, not the user's own) is left out. Two copies
// thus always meet in the temporary folder, even when the runtime folder appeared between
// their starts, and a copy whose runtime folder is stale still runs.
#pragma once

#include <string>
#include <vector>

namespace mv::qt {

// The places the lock file may live, the preferred one first.
std::vector<std::string> SingleInstanceLockPaths();

// The runtime folder `dir` can hold the lock: an existing folder of the current user's that the
// user can write to.
bool UsableRuntimeFolder(const std::string& dir);

enum class LockResult {
  Acquired,           // this copy holds the lock
  HeldByAnotherCopy,  // another copy runs: this one ends
  Unavailable,        // no lock file could be opened anywhere: the copy runs unguarded
};

class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(std::vector<std::string> paths = SingleInstanceLockPaths());
  explicit SingleInstanceLock(std::string path);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Takes the lock in every place whose file can be opened; a lock held by another copy in any
  // of them means that copy runs.
  LockResult Acquire();
  void Release();
  // The lock files held.
  const std::vector<std::string>& HeldPaths() const { return held_; }

 private:
  std::vector<std::string> paths_;
  std::vector<std::string> held_;
  std::vector<int> fds_;
};

}  // namespace mv::qt
