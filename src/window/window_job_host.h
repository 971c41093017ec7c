// The window's side of one job: the worker's progress and completion reach MainWindow under the
// job's own identity (so calls of a job the window has let go are told apart from the current
// job's), and its synchronised operations run on the window's thread while the worker waits. The
// face supplies only its way to post to the window's thread; the waiting, the hand-over of the
// result and the release of a worker whose call is dropped are here, once for both faces.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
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
  // made on the window's own thread runs at once.
  void Synchronize(const std::function<void()>& op) final;
  // Drops the call queued for the window and not yet run: a worker waiting for it goes on with
  // WindowClosedError. Window's thread only.
  void DropPendingCalls();
  // Takes the waiting call, if any, and runs it. Window's thread only: the face calls it when
  // what PostToWindowThread posted arrives (it may arrive after the call was dropped, and then
  // finds nothing).
  void RunPendingCall();

  // The window is going away: no operation reaches it any more.
  void Close() { closed_ = true; }

  AreaDb& Database() override;
  void ProgressInit(CrawlJob& job, int maximum) override;
  void ProgressStep(CrawlJob& job) override;
  void ProgressText(CrawlJob& job, const SjisText& text) override;
  void CityFinished(CrawlJob& job) override;
  void Finish(CrawlJob& job) override;

 protected:
  // The face's means: true on the window's thread.
  virtual bool OnWindowThread() const = 0;
  // Has the window's thread call RunPendingCall() soon; false when the window is gone.
  virtual bool PostToWindowThread() = 0;

  MainWindow& window_;
  const JobId id_;
  std::atomic<bool> closed_{false};

 private:
  struct Call;
  // Waits until the waiting call has been run or dropped (worker), and tells it (window).
  void AwaitCallDone();
  void SignalCallDone();

  // The call the worker waits on, from Synchronize until the window's thread takes it. A host
  // has one worker, so there is at most one.
  std::atomic<Call*> pending_{nullptr};
  std::mutex doneMutex_;
  std::condition_variable doneChanged_;
  bool callDone_ = false;
};

}  // namespace mv::window
