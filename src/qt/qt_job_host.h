// A job's host in the Qt window: the worker's synchronised operations run on the window's thread
// through a queued, blocking call, while the worker waits.
#pragma once

#include <QObject>
#include <atomic>

#include "window/window_job_host.h"

namespace mv::qt {

class QtJobHost : public QObject, public window::WindowJobHost {
  Q_OBJECT
 public:
  // Created on the window's thread, whose event loop runs the synchronised operations.
  QtJobHost(window::MainWindow& window, window::JobId id);

  void Synchronize(const std::function<void()>& op) override;
  void DropPendingCalls() override;

 private:
  struct Call;
  // Runs the pending synchronised call on the window's thread.
  Q_INVOKABLE void RunCall();

  // The call the worker waits on, from Synchronize until the window's thread takes it. A host
  // has one worker, so there is at most one.
  std::atomic<Call*> pending_{nullptr};
};

}  // namespace mv::qt
