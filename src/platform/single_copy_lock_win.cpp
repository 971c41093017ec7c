#include "platform/single_copy_lock.h"

#include <windows.h>

#include "platform/wide_text_win.h"

namespace mv {

std::vector<std::string> SingleCopyLockPlaces() {
  return {"Miravel_Search"};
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
  for (const std::string& name : places_) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, WideFromUtf8(name).c_str());
    if (!mutex || GetLastError() != ERROR_SUCCESS) {
      if (mutex)
        CloseHandle(mutex);
      Release();
      return LockResult::HeldByAnotherCopy;
    }
    handles_.push_back(reinterpret_cast<std::intptr_t>(mutex));
    held_.push_back(name);
  }
  return handles_.empty() ? LockResult::Unavailable : LockResult::Acquired;
}

void SingleCopyLock::Release() {
  for (const std::intptr_t handle : handles_) {
    ReleaseMutex(reinterpret_cast<HANDLE>(handle));
    CloseHandle(reinterpret_cast<HANDLE>(handle));
  }
  handles_.clear();
  held_.clear();
}

}  // namespace mv
