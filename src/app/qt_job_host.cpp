#include "app/qt_job_host.h"

#include <QMetaObject>
#include <QThread>
#include <exception>

#include "app/frm_main.h"

namespace mv::app {

void QtJobHost::Synchronize(const std::function<void()>& op) {
  if (closed_)
    throw WindowClosedError();
  if (QThread::currentThread() == form_.thread()) {
    op();
    return;
  }
  bool ran = false;
  std::exception_ptr error;
  // Blocks until the window's thread has run the call, or until the call is dropped (the window
  // removes pending calls while it waits for its workers at the end).
  QMetaObject::invokeMethod(
      &form_,
      [&] {
        ran = true;
        if (closed_) {
          error = std::make_exception_ptr(WindowClosedError());
          return;
        }
        try {
          op();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (!ran)
    throw WindowClosedError();
  if (error)
    std::rethrow_exception(error);
}

AreaDb& QtJobHost::Database() {
  return form_.Database();
}

void QtJobHost::ProgressInit(CrawlJob& job, int maximum) {
  form_.JobProgressInit(job, maximum);
}

void QtJobHost::ProgressStep(CrawlJob& job) {
  form_.JobProgressStep(job);
}

void QtJobHost::ProgressText(CrawlJob& job, const SjisText& text) {
  form_.JobProgressText(job, text);
}

void QtJobHost::Finish(CrawlJob& job) {
  form_.JobFinished(job);
}

}  // namespace mv::app
