#include "qt/startup_timing.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mv::qt {

namespace {

// The process's start in clock ticks since boot: field 22 of /proc/self/stat. The command name
// in field 2 may hold blanks, so the fields are counted from its closing parenthesis.
long long ProcessStartTicks() {
  std::ifstream in("/proc/self/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  for (int n = 3; rest >> field; ++n) {
    if (n == 22)
      return std::stoll(field);
  }
  return -1;
}

}  // namespace

StartupTiming::StartupTiming() : mainEntered_(std::chrono::steady_clock::now()) {}

double StartupTiming::MsSinceProcessStart() const {
  const long long ticks = ProcessStartTicks();
  const long hz = ::sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks < 0 || hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return -1;
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - static_cast<double>(ticks) * 1000.0 / static_cast<double>(hz);
}

double StartupTiming::MsSinceMain() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainEntered_)
      .count();
}

std::string StartupTiming::Report() const {
  char line[96];
  std::snprintf(line, sizeof line, "startup_ms=%.1f main_ms=%.1f", MsSinceProcessStart(),
                MsSinceMain());
  return line;
}

}  // namespace mv::qt
