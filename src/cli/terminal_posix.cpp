/*
 * POSIX side of the terminal queries: isatty tells an interactive stream, TIOCGWINSZ gives the
 * width, and a SIGWINCH handler raises whichever flag WatchTerminalResize registered.
 */
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/terminal.h"

namespace mv::cli {

bool IsTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) == 1;
}

void PrepareTerminal() {}

int TerminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

namespace {

// The signal handler reads this, so it is an atomic pointer; while it is null a SIGWINCH changes
// nothing.
std::atomic<std::atomic<bool>*> g_resizedFlag{nullptr};

extern "C" void OnWindowChange(int) {
  if (std::atomic<bool>* flag = g_resizedFlag.load())
    flag->store(true);
}

}  // namespace

void WatchTerminalResize(std::atomic<bool>* resized) {
  g_resizedFlag.store(resized);
  struct sigaction sa {};
  sa.sa_handler = OnWindowChange;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a resize must not interrupt a transfer or a write
  sigaction(SIGWINCH, &sa, nullptr);
}

void StopWatchingTerminalResize() {
  signal(SIGWINCH, SIG_DFL);
  g_resizedFlag.store(nullptr);
}

void PollTerminalResize(int) {}

}  // namespace mv::cli
