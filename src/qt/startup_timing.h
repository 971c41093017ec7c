// How long the program took from its start until the window was ready, for the start-up
// benchmark (printed when MIRAVEL_STARTUP_TIMING=1).
#pragma once

#include <chrono>
#include <string>

namespace mv::qt {

class StartupTiming {
 public:
  // Call first thing in main: marks the entry into main.
  StartupTiming();

  // Milliseconds since the process was started by the system (clock-tick resolution, usually
  // 10 ms); negative when the system does not tell.
  double MsSinceProcessStart() const;
  // Milliseconds since main was entered.
  double MsSinceMain() const;
  // "startup_ms=… main_ms=…", one line.
  std::string Report() const;

 private:
  std::chrono::steady_clock::time_point mainEntered_;
};

}  // namespace mv::qt
