#include "qt/qt_job_host.h"

#include <QMetaObject>
#include <QThread>

namespace mv::qt {

QtJobHost::QtJobHost(window::MainWindow& window, window::JobId id) : WindowJobHost(window, id) {}

bool QtJobHost::OnWindowThread() const {
  return QThread::currentThread() == thread();
}

bool QtJobHost::PostToWindowThread() {
  // The queued call goes with this object: one still queued when the host is gone is not run.
  return QMetaObject::invokeMethod(
      this, [this] { RunPendingCall(); }, Qt::QueuedConnection);
}

}  // namespace mv::qt
