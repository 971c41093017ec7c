/*
 * Keeps the single-copy lock in one named mutex, created already owned. Its handle is kept until
 * UnlockPlace releases and closes it.
 */
#include "platform/single_copy_lock.h"

#include <windows.h>

#include "platform/wide_text_win.h"

namespace mv {

std::vector<std::string> SingleCopyLockPlaces() {
  return {"Miravel_Search"};
}

SingleCopyLock::PlaceLock SingleCopyLock::LockPlace(const std::string& name,
                                                    std::intptr_t& handle) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, WideFromUtf8(name).c_str());
  // CreateMutexW still returns a handle when the name already exists, so the last error must be
  // checked and that handle closed.
  if (!mutex || GetLastError() != ERROR_SUCCESS) {
    if (mutex)
      CloseHandle(mutex);
    return PlaceLock::kHeldElsewhere;
  }
  handle = reinterpret_cast<std::intptr_t>(mutex);
  return PlaceLock::kTaken;
}

void SingleCopyLock::UnlockPlace(std::intptr_t handle) {
  ReleaseMutex(reinterpret_cast<HANDLE>(handle));
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace mv
