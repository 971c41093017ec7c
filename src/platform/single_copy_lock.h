// At most one copy of the window runs per user.
//  - POSIX: locks on files named after "Miravel_Search" in the user's runtime folder
//    ($XDG_RUNTIME_DIR) and in the temporary folder ($TMPDIR or /tmp, with the user id in the
//    name). A copy takes the lock in every one of these places it can use; a runtime folder that
//    cannot be used (unset, gone, not the user's own) is left out. Two copies thus always meet in
//    the temporary folder, even when the runtime folder appeared between their starts, and a copy
//    whose runtime folder is stale still runs.
//  - Windows: a mutex named "Miravel_Search"; any failure to create it as a new one, "already
//    exists" above all, means another copy runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// The places the lock may live, the preferred one first: lock files on POSIX, the mutex's name
// on Windows.
std::vector<std::string> SingleCopyLockPlaces();

#ifndef _WIN32
// The runtime folder `dir` can hold the lock: an existing folder of the current user's that the
// user can write to.
bool UsableRuntimeFolder(const std::string& dir);
#endif

enum class LockResult {
  Acquired,           // this copy holds the lock
  HeldByAnotherCopy,  // another copy runs: this one ends
  Unavailable,        // no lock file could be opened anywhere: the copy runs unguarded
};

class SingleCopyLock {
 public:
  explicit SingleCopyLock(std::vector<std::string> places = SingleCopyLockPlaces());
  explicit SingleCopyLock(std::string place);
  ~SingleCopyLock();
  SingleCopyLock(const SingleCopyLock&) = delete;
  SingleCopyLock& operator=(const SingleCopyLock&) = delete;

  // Takes the lock in every place it can; a lock held by another copy in any of them means that
  // copy runs.
  LockResult Acquire();
  void Release();
  // The places whose lock this copy holds.
  const std::vector<std::string>& HeldPaths() const { return held_; }

 private:
  // What became of one place: its lock taken (`handle` set), held by another copy, or no lock
  // possible there.
  enum class PlaceLock { kTaken, kHeldElsewhere, kUnusable };
  static PlaceLock LockPlace(const std::string& place, std::intptr_t& handle);
  static void UnlockPlace(std::intptr_t handle);

  std::vector<std::string> places_;
  std::vector<std::string> held_;
  std::vector<std::intptr_t> handles_;  // file descriptors on POSIX, mutex handles on Windows
};

}  // namespace mv
