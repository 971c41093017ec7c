// The one cancellable wait: pauses between pages and waits before a retry.
#pragma once

#include <chrono>

#include "platform/stop_flag.h"

namespace mv {

// Waits `duration`, or less when `stop` (may be null) is set meanwhile. Returns true when the
// whole duration has passed, false when the stop flag ended the wait (at once if already set).
// The wait wakes once: at its end, or when the flag is set.
bool WaitUnlessStopped(std::chrono::steady_clock::duration duration, const StopFlag* stop);

}  // namespace mv
