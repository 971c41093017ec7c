#include "platform/stop_flag.h"

namespace mv {

// Resets both the flag and the word the waits sleep on, so that a later wait sleeps again.
void StopFlag::Clear() noexcept {
  set_.store(false);
  word_.store(0);
}

}  // namespace mv
