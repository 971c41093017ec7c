#include "win32/win32_job_host.h"

#include <exception>

namespace mv::win32 {

struct Win32JobHost::Call {
  const std::function<void()>* op = nullptr;
  bool ran = false;
  std::exception_ptr error;
};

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
      registry_(registry),
      done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  registry_.Add(id, this);
}

Win32JobHost::~Win32JobHost() {
  registry_.Remove(id_);
  CloseHandle(done_);
}

void Win32JobHost::Synchronize(const std::function<void()>& op) {
  if (closed_)
    throw window::WindowClosedError();
  if (GetCurrentThreadId() == windowThread_) {
    op();
    return;
  }
  Call call;
  call.op = &op;
  pending_.store(&call, std::memory_order_release);
  if (!PostMessageW(hwnd_, kSyncMessage, 0, static_cast<LPARAM>(id_))) {
    // The window is gone. When the window's thread dropped the call meanwhile, its signal is
    // taken here so that the next call does not see it.
    if (!pending_.exchange(nullptr, std::memory_order_acq_rel))
      WaitForSingleObject(done_, INFINITE);
    throw window::WindowClosedError();
  }
  WaitForSingleObject(done_, INFINITE);
  if (!call.ran)
    throw window::WindowClosedError();
  if (call.error)
    std::rethrow_exception(call.error);
}

void Win32JobHost::RunPendingCall() {
  Call* const call = pending_.exchange(nullptr, std::memory_order_acq_rel);
  if (!call)
    return;
  call->ran = true;
  if (closed_) {
    call->error = std::make_exception_ptr(window::WindowClosedError());
  } else {
    try {
      (*call->op)();
    } catch (...) {
      call->error = std::current_exception();
    }
  }
  SetEvent(done_);
}

void Win32JobHost::DropPendingCalls() {
  // The posted message may still arrive; it then finds nothing waiting.
  if (pending_.exchange(nullptr, std::memory_order_acq_rel))
    SetEvent(done_);
}

}  // namespace mv::win32
