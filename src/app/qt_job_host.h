// The window's side of a job: synchronised operations run on the window's thread while the
// worker waits, and progress and completion are handed to the main window.
#pragma once

#include <atomic>
#include <stdexcept>

#include "crawl/job_host.h"

namespace mv::app {

class TFrmMain;

// Raised in the worker when the window is going away: the job ends without touching it.
class WindowClosedError : public std::runtime_error {
 public:
  WindowClosedError() : std::runtime_error("the window has closed") {}
};

class QtJobHost : public JobHost {
 public:
  explicit QtJobHost(TFrmMain& form) : form_(form) {}

  // Runs `op` on the window's thread (queued, blocking) and rethrows what it threw. Fails with
  // WindowClosedError once Close() has been called or when the call was dropped unrun.
  void Synchronize(const std::function<void()>& op) override;
  AreaDb& Database() override;
  void ProgressInit(CrawlJob& job, int maximum) override;
  void ProgressStep(CrawlJob& job) override;
  void ProgressText(CrawlJob& job, const SjisText& text) override;
  void Finish(CrawlJob& job) override;

  // The window is being destroyed: no operation reaches it any more.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

 private:
  TFrmMain& form_;
  std::atomic<bool> closed_{false};
};

}  // namespace mv::app
