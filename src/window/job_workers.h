// The one owner of the window's worker threads. Every worker is joined: the window's current
// job when it has ended, a job let go by a second Cancel when it has wound down, and every
// worker still running when the window goes away, however long it takes to notice its stop.
#pragma once

#include <memory>
#include <vector>

#include "job/crawl_driver.h"
#include "job/crawl_job.h"
#include "window/window_job_host.h"
#include "window/window_view.h"

namespace mv::window {

class JobWorkers {
 public:
  JobWorkers(MainWindow& window, WindowView& view);
  ~JobWorkers();

  // Starts a worker running `job` under the identity `id`; the worker's synchronised calls and
  // completion reach the window through a host of that job's own. When the worker's thread has
  // returned, MainWindow::WorkerEnded runs on the window's thread.
  CrawlDriver& Start(JobId id, std::shared_ptr<CrawlJob> job, SiteCrawlers crawlers);

  // Tells the worker of `id` to stop (nothing when it has gone).
  void Stop(JobId id);
  // The window no longer waits for `id`: it is told to stop, its progress is no longer shown,
  // and it is joined when it has wound down.
  void Release(JobId id);
  // The job run by the worker of `id`; null when that worker has been joined.
  std::shared_ptr<CrawlJob> JobOf(JobId id) const;

  // Workers whose thread has not been joined yet.
  int Count() const { return static_cast<int>(workers_.size()); }
  int ReleasedCount() const;

  // Notes that the completion of `id` has reached the window.
  void CompletionSeen(JobId id);
  // Joins the workers whose thread has returned.
  void JoinEnded();

  // The end of the window: stops every worker, lets none of them reach the window again, and
  // waits for each of them without a time limit. Returns the jobs whose completion never reached
  // the window (their outcome is still to be told).
  std::vector<std::shared_ptr<CrawlJob>> StopAllAndWait();

 private:
  struct Worker {
    JobId id = 0;
    std::shared_ptr<CrawlJob> job;
    std::unique_ptr<WindowJobHost> host;
    std::unique_ptr<CrawlDriver> thread;
    bool released = false;
    bool completionSeen = false;
  };

  Worker* Find(JobId id);
  const Worker* Find(JobId id) const;

  MainWindow& window_;
  WindowView& view_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace mv::window
