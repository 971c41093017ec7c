#include "common/stop_wait.h"

#include <thread>

namespace mv {

bool WaitUnlessStopped(std::chrono::steady_clock::duration duration,
                       const std::atomic<bool>* stop) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + duration;
  // Sleep in short slices so that a stop request is noticed while waiting.
  constexpr auto kSlice = std::chrono::milliseconds(20);
  for (;;) {
    if (stop && stop->load())
      return false;
    const auto now = Clock::now();
    if (now >= until)
      return true;
    std::this_thread::sleep_for(until - now < kSlice ? until - now : Clock::duration(kSlice));
  }
}

}  // namespace mv
