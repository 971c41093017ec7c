// The wait and the wake on the system's address wait: a console event's handler runs on a thread
// of its own, which may wake the waits like any other thread.
#include <windows.h>

#include <algorithm>

#include "platform/stop_flag.h"

namespace mv {

void StopFlag::Set() noexcept {
  set_.store(true);
  word_.store(1);
  WakeByAddressAll(const_cast<std::atomic<std::uint32_t>*>(&word_));
}

bool StopFlag::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
  using namespace std::chrono;
  for (;;) {
    if (word_.load() != 0)
      return false;
    const auto now = steady_clock::now();
    if (now >= deadline)
      return true;
    // The system's waits count whole milliseconds: round up so the deadline is not missed.
    const auto ms =
        duration_cast<milliseconds>(deadline - now + milliseconds(1) - nanoseconds(1)).count();
    const DWORD wait = static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
    std::uint32_t unset = 0;
    WaitOnAddress(&word_, &unset, sizeof unset, wait);
  }
}

}  // namespace mv
