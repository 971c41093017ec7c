#include <csignal>

#include "cli/stop_signals.h"

namespace mv::cli {

namespace {

std::atomic<StopFlag*> g_stopFlag{nullptr};
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnStopSignal(int) {
  g_interrupted = 1;
  if (StopFlag* flag = g_stopFlag.load())
    flag->Set();
}

}  // namespace

void InstallStopHandlers(StopFlag* flag) {
  g_stopFlag.store(flag);
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A file-size limit reached while writing the CSV makes the write fail (exit status 3) instead
  // of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

void ReleaseStopFlag() {
  g_stopFlag.store(nullptr);
}

bool StopRequested() {
  return g_interrupted != 0;
}

}  // namespace mv::cli
