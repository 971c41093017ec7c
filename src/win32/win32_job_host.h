// A job's host in the Win32 window: the worker's synchronised operation is a message posted to
// the window's thread (WindowJobHost waits for it).
//
// The message is posted rather than sent: a call the window drops unrun when it goes away
// (DropPendingCalls) must release its worker, and a sent message cannot be taken back.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>

#include "window/window_job_host.h"

namespace mv::win32 {

class Win32JobHost;

// The hosts alive in one window, by job: the window's thread finds the host a message names
// here, so a message that arrives after its host is gone is ignored.
class JobHostRegistry {
 public:
  void Add(window::JobId id, Win32JobHost* host);
  void Remove(window::JobId id);
  // Runs the call the host of `id` has waiting, if any (window's thread).
  void RunPendingCall(window::JobId id);

 private:
  std::mutex mutex_;
  std::map<window::JobId, Win32JobHost*> hosts_;
};

class Win32JobHost : public window::WindowJobHost {
 public:
  // The window's message for a synchronised call: WPARAM unused, LPARAM the job's id.
  static constexpr UINT kSyncMessage = WM_APP + 1;

  Win32JobHost(window::MainWindow& window, window::JobId id, HWND hwnd, JobHostRegistry& registry);
  ~Win32JobHost() override;

 private:
  bool OnWindowThread() const override;
  bool PostToWindowThread() override;

  HWND hwnd_;
  DWORD windowThread_;
  JobHostRegistry& registry_;
};

}  // namespace mv::win32
