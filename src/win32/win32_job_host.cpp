/*
 * Keeps a mutex-guarded map from job id to live host. Each Win32JobHost adds itself when
 * constructed, removes itself when destroyed, and posts kSyncMessage carrying its id. The window's
 * thread passes that id to RunPendingCall, which looks up the host under the lock and calls it
 * after releasing the lock.
 */
#include "win32/win32_job_host.h"

namespace mv::win32 {

void JobHostRegistry::Add(window::JobId id, Win32JobHost* host) {
  const std::lock_guard<std::mutex> lock(mutex_);
  hosts_[id] = host;
}

void JobHostRegistry::Remove(window::JobId id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  hosts_.erase(id);
}

void JobHostRegistry::RunPendingCall(window::JobId id) {
  Win32JobHost* host = nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = hosts_.find(id);
    if (it != hosts_.end())
      host = it->second;
  }
  // Hosts are made and destroyed on the window's thread, which runs this: `host` stays alive.
  if (host)
    host->RunPendingCall();
}

Win32JobHost::Win32JobHost(window::MainWindow& window, window::JobId id, HWND hwnd,
                           JobHostRegistry& registry)
    : WindowJobHost(window, id),
      hwnd_(hwnd),
      windowThread_(GetWindowThreadProcessId(hwnd, nullptr)),
      registry_(registry) {
  registry_.Add(id, this);
}

Win32JobHost::~Win32JobHost() {
  registry_.Remove(id_);
}

bool Win32JobHost::OnWindowThread() const {
  return GetCurrentThreadId() == windowThread_;
}

bool Win32JobHost::PostToWindowThread() {
  return PostMessageW(hwnd_, kSyncMessage, 0, static_cast<LPARAM>(id_)) != 0;
}

}  // namespace mv::win32
