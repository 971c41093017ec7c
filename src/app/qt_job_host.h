// The window's side of one job: synchronised operations run on the window's thread while the
// worker waits, and the job's progress and completion reach the main window under the job's
// own identity, so that calls of a job the window has let go are told apart from the current
// job's.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "crawl/job_host.h"

namespace mv::app {

class TFrmMain;

// Identifies one job of the window: 1 for the first Start, then counting up; 0 is no job.
using JobId = std::uint64_t;

// Raised in the worker when the window is going away: the job ends without touching it.
class WindowClosedError : public std::runtime_error {
 public:
  WindowClosedError() : std::runtime_error("the window has closed") {}
};

class QtJobHost : public QObject, public JobHost {
  Q_OBJECT
 public:
  // Created on the window's thread, whose event loop runs the synchronised operations.
  QtJobHost(TFrmMain& form, JobId id);

  JobId Id() const { return id_; }

  // Runs `op` on the window's thread (queued, blocking) and rethrows what it threw. Fails with
  // WindowClosedError once Close() has been called or when the call was dropped unrun.
  void Synchronize(const std::function<void()>& op) override;
  AreaDb& Database() override;
  void ProgressInit(CrawlJob& job, int maximum) override;
  void ProgressStep(CrawlJob& job) override;
  void ProgressText(CrawlJob& job, const SjisText& text) override;
  void Finish(CrawlJob& job) override;

  // The window is going away: no operation reaches it any more.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }
  // Drops the calls queued for the window and not yet run: a worker waiting for one goes on
  // (with WindowClosedError). Window's thread only.
  void DropPendingCalls();

 private:
  struct Call;
  // Runs the pending synchronised call on the window's thread.
  Q_INVOKABLE void RunCall();

  TFrmMain& form_;
  const JobId id_;
  std::atomic<bool> closed_{false};
  // The call the worker waits on, from Synchronize until the window's thread takes it. A host
  // has one worker, so there is at most one.
  std::atomic<Call*> pending_{nullptr};
};

}  // namespace mv::app
