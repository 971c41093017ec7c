#include "platform/stop_wait.h"

#include <thread>

namespace mv {

// Turns the duration into an absolute deadline. Without a flag it simply sleeps and always reports
// the full wait.
bool WaitUnlessStopped(std::chrono::steady_clock::duration duration, const StopFlag* stop) {
  const auto until = std::chrono::steady_clock::now() + duration;
  if (!stop) {
    std::this_thread::sleep_until(until);
    return true;
  }
  return stop->WaitUntil(until);
}

}  // namespace mv
