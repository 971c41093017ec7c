/*
 * Carries a worker's synchronised call over to the window's thread and hands its result or
 * exception back, and forwards the job's progress and completion to MainWindow tagged with this
 * host's id. The worker puts a Call on its own stack, publishes it through pending_ and posts. It
 * then waits on the condition variable until one party, either RunPendingCall on the window's
 * thread or a drop, has taken the call and signalled.
 */
#include "window/window_job_host.h"

#include <exception>

#include "window/main_window.h"

namespace mv::window {

// One synchronised call, on the stack of the waiting worker.
struct WindowJobHost::Call {
  const std::function<void()>* op = nullptr;
  bool ran = false;
  std::exception_ptr error;
};

// The Call lives in this frame, so this must not return while another thread can still reach it;
// `ran` tells a call that was run from one that was dropped.
void WindowJobHost::Synchronize(const std::function<void()>& op) {
  if (closed_)
    throw WindowClosedError();
  if (OnWindowThread()) {
    op();
    return;
  }
  Call call;
  call.op = &op;
  pending_.store(&call, std::memory_order_release);
  if (!PostToWindowThread()) {
    // The window is gone. When the window's thread dropped the call meanwhile, its signal is
    // taken here so that the next call does not see it.
    if (!pending_.exchange(nullptr, std::memory_order_acq_rel))
      AwaitCallDone();
    throw WindowClosedError();
  }
  AwaitCallDone();
  if (!call.ran)
    throw WindowClosedError();
  if (call.error)
    std::rethrow_exception(call.error);
}

void WindowJobHost::RunPendingCall() {
  // Taking the call by exchange makes it single: whichever of RunPendingCall, DropPendingCalls or
  // Synchronize's failed-post path swaps out the non-null pointer gives the one signal, so each
  // wait is matched by one signal.
  Call* const call = pending_.exchange(nullptr, std::memory_order_acq_rel);
  if (!call)
    return;
  call->ran = true;
  // Close() may come between the post and this run, so closed_ is checked again here.
  if (closed_) {
    call->error = std::make_exception_ptr(WindowClosedError());
  } else {
    try {
      (*call->op)();
    } catch (...) {
      call->error = std::current_exception();
    }
  }
  SignalCallDone();
}

void WindowJobHost::DropPendingCalls() {
  if (pending_.exchange(nullptr, std::memory_order_acq_rel))
    SignalCallDone();
}

void WindowJobHost::AwaitCallDone() {
  std::unique_lock<std::mutex> lock(doneMutex_);
  doneChanged_.wait(lock, [this] { return callDone_; });
  // Reset so that the next call waits afresh; the predicate also covers a signal sent before the
  // wait began.
  callDone_ = false;
}

void WindowJobHost::SignalCallDone() {
  {
    const std::lock_guard<std::mutex> lock(doneMutex_);
    callDone_ = true;
  }
  doneChanged_.notify_one();
}

AreaDb& WindowJobHost::Database() {
  return window_.Database();
}

void WindowJobHost::ProgressInit(CrawlJob&, int maximum) {
  window_.JobProgressInit(id_, maximum);
}

void WindowJobHost::ProgressStep(CrawlJob&) {
  window_.JobProgressStep(id_);
}

void WindowJobHost::ProgressText(CrawlJob&, const SjisText& text) {
  window_.JobProgressText(id_, text);
}

void WindowJobHost::CityFinished(CrawlJob&) {
  window_.JobCityFinished(id_);
}

void WindowJobHost::Finish(CrawlJob&) {
  window_.JobFinished(id_);
}

}  // namespace mv::window
