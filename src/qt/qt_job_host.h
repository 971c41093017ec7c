// A job's host in the Qt window: the worker's synchronised operation is a queued call to the
// window's thread (WindowJobHost waits for it).
#pragma once

#include <QObject>

#include "window/window_job_host.h"

namespace mv::qt {

class QtJobHost : public QObject, public window::WindowJobHost {
 public:
  // Created on the window's thread, whose event loop runs the synchronised operations.
  QtJobHost(window::MainWindow& window, window::JobId id);

 private:
  bool OnWindowThread() const override;
  bool PostToWindowThread() override;
};

}  // namespace mv::qt
