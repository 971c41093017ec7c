/*
 * Holds the single-copy lock across a list of places. Acquire tries each place through the
 * platform's LockPlace and keeps the handles and names of those it takes. Release, which the
 * destructor also runs, unlocks them all.
 */
#include "platform/single_copy_lock.h"

namespace mv {

SingleCopyLock::SingleCopyLock(std::vector<std::string> places) : places_(std::move(places)) {}

SingleCopyLock::SingleCopyLock(std::string place)
    : places_(std::vector<std::string>{std::move(place)}) {}

SingleCopyLock::~SingleCopyLock() {
  Release();
}

LockResult SingleCopyLock::Acquire() {
  // Calling Acquire again while the lock is held does nothing and reports success.
  if (!handles_.empty())
    return LockResult::Acquired;
  for (const std::string& place : places_) {
    std::intptr_t handle = 0;
    switch (LockPlace(place, handle)) {
      case PlaceLock::kTaken:
        handles_.push_back(handle);
        held_.push_back(place);
        break;
      case PlaceLock::kHeldElsewhere:
        // Locks already taken in earlier places are dropped before reporting the other copy.
        Release();
        return LockResult::HeldByAnotherCopy;
      case PlaceLock::kUnusable:
        break;  // this place cannot hold the lock
    }
  }
  return handles_.empty() ? LockResult::Unavailable : LockResult::Acquired;
}

void SingleCopyLock::Release() {
  for (const std::intptr_t handle : handles_)
    UnlockPlace(handle);
  handles_.clear();
  held_.clear();
}

}  // namespace mv
