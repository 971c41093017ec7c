#include "qt/qt_job_host.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

#include "platform/tsan_annotations.h"

namespace mv::qt {

// One synchronised call, on the stack of the waiting worker.
struct QtJobHost::Call {
  const std::function<void()>* op = nullptr;
  bool ran = false;
  std::exception_ptr error;
};

QtJobHost::QtJobHost(window::MainWindow& window, window::JobId id) : WindowJobHost(window, id) {}

void QtJobHost::Synchronize(const std::function<void()>& op) {
  if (closed_)
    throw window::WindowClosedError();
  if (QThread::currentThread() == thread()) {
    op();
    return;
  }
  Call call;
  call.op = &op;
  // The window's thread takes the call from `pending_`: the queued call carries no argument, so
  // everything it reads of the worker's was written before this release. (The toolkit would
  // read an argument off the worker's stack before RunCall is reached.)
  pending_.store(&call, std::memory_order_release);
  // Blocks until the window's thread has run the call, or until the call is dropped unrun
  // (DropPendingCalls, while the window waits for its workers at the end).
  QMetaObject::invokeMethod(this, "RunCall", Qt::BlockingQueuedConnection);
  // The way back goes through a semaphore inside the toolkit, which the thread sanitizer does
  // not see: the hand-over is marked here and at the end of RunCall.
  MV_HAPPENS_AFTER(&call);
  // A dropped call was never taken.
  pending_.store(nullptr, std::memory_order_relaxed);
  if (!call.ran)
    throw window::WindowClosedError();
  if (call.error)
    std::rethrow_exception(call.error);
}

void QtJobHost::RunCall() {
  Call* const pending = pending_.exchange(nullptr, std::memory_order_acquire);
  if (!pending)
    return;
  Call& call = *pending;
  call.ran = true;
  if (closed_) {
    call.error = std::make_exception_ptr(window::WindowClosedError());
  } else {
    try {
      (*call.op)();
    } catch (...) {
      call.error = std::current_exception();
    }
  }
  MV_HAPPENS_BEFORE(&call);
}

void QtJobHost::DropPendingCalls() {
  QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

}  // namespace mv::qt
