// The window's side of one job: the worker's progress and completion reach MainWindow under the
// job's own identity (so calls of a job the window has let go are told apart from the current
// job's), and its synchronised operations run on the window's thread, by the face's own means.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>

#include "job/job_host.h"
#include "window/job_id.h"

namespace mv::window {

class MainWindow;

// Raised in the worker when the window is going away: the job ends without touching it.
class WindowClosedError : public std::runtime_error {
 public:
  WindowClosedError() : std::runtime_error("the window has closed") {}
};

class WindowJobHost : public JobHost {
 public:
  WindowJobHost(MainWindow& window, JobId id) : window_(window), id_(id) {}

  JobId Id() const { return id_; }

  // Runs `op` on the window's thread and waits for it; rethrows what it threw. Fails with
  // WindowClosedError once Close() has been called, or when the call was dropped unrun. A call
  // made on the window's own thread runs at once. (The face implements it.)
  void Synchronize(const std::function<void()>& op) override = 0;
  // Drops the calls queued for the window and not yet run: a worker waiting for one goes on
  // with WindowClosedError. Window's thread only. (The face implements it.)
  virtual void DropPendingCalls() = 0;

  // The window is going away: no operation reaches it any more.
  void Close() { closed_ = true; }

  AreaDb& Database() override;
  void ProgressInit(CrawlJob& job, int maximum) override;
  void ProgressStep(CrawlJob& job) override;
  void ProgressText(CrawlJob& job, const SjisText& text) override;
  void Finish(CrawlJob& job) override;

 protected:
  MainWindow& window_;
  const JobId id_;
  std::atomic<bool> closed_{false};
};

}  // namespace mv::window
