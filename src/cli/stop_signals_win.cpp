#include <windows.h>

#include "cli/stop_signals.h"

namespace mv::cli {

namespace {

std::atomic<StopFlag*> g_stopFlag{nullptr};
std::atomic<bool> g_interrupted{false};
// Set once the job has let go of its flag: the console's close waits for it.
HANDLE g_jobOver = nullptr;

// Runs on a thread of its own that the system starts for each console event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  g_interrupted.store(true);
  if (StopFlag* flag = g_stopFlag.load())
    flag->Set();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The process ends when this returns: give the job a moment to close its files (the
    // system allows about five seconds).
    if (g_jobOver && g_stopFlag.load())
      WaitForSingleObject(g_jobOver, 4000);
  }
  return TRUE;
}

}  // namespace

void InstallStopHandlers(StopFlag* flag) {
  if (!g_jobOver)
    g_jobOver = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_stopFlag.store(flag);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ReleaseStopFlag() {
  g_stopFlag.store(nullptr);
  if (g_jobOver)
    SetEvent(g_jobOver);
}

bool StopRequested() {
  return g_interrupted.load();
}

}  // namespace mv::cli
