#include "net/paced_duration.h"

namespace mv {

std::chrono::microseconds PacedDuration(int ms, double pace) {
  if (!(pace > 0) || ms <= 0)
    return std::chrono::microseconds(0);
  // Compared in floating point before any conversion: a product beyond the cap (or infinite)
  // never reaches an integer type.
  const double scaled = static_cast<double>(ms) * 1000.0 * pace;
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(kLongestPacedPause);
  if (!(scaled < static_cast<double>(longest.count())))
    return longest;
  return std::chrono::microseconds(static_cast<long long>(scaled));
}

}  // namespace mv
