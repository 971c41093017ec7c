// Identifies one job of the window: 1 for the first Start, then counting up; 0 is no job.
#pragma once

#include <cstdint>

namespace mv::window {

using JobId = std::uint64_t;

}  // namespace mv::window
