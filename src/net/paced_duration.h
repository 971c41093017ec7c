// A pause scaled by the job's pace factor, computed without overflow.
#pragma once

#include <chrono>

namespace mv {

// The longest pause any pace gives: a day. The command line accepts paces up to 1000, so its
// longest pause (8 s times 1000) stays well below it.
inline constexpr std::chrono::milliseconds kLongestPacedPause = std::chrono::hours(24);

// `ms` milliseconds times `pace`, rounded down to whole microseconds: nothing for a pace or a
// time of 0 or less (or a pace that is not a number), at most kLongestPacedPause however large
// the factor.
std::chrono::microseconds PacedDuration(int ms, double pace);

}  // namespace mv
