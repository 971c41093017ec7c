#include "window/job_workers.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "window/main_window.h"

namespace mv::window {

JobWorkers::JobWorkers(MainWindow& window, WindowView& view) : window_(window), view_(view) {}

JobWorkers::~JobWorkers() {
  StopAllAndWait();
}

CrawlDriver& JobWorkers::Start(JobId id, std::shared_ptr<CrawlJob> job, SiteCrawlers crawlers) {
  auto w = std::make_unique<Worker>();
  w->id = id;
  w->job = std::move(job);
  w->host = view_.CreateJobHost(window_, id);
  w->thread = std::make_unique<CrawlDriver>(w->job, *w->host, std::move(crawlers));
  CrawlDriver& thread = *w->thread;
  workers_.push_back(std::move(w));
  MainWindow* window = &window_;
  WindowView* view = &view_;
  thread.Start([window, view] { view->PostToWindowThread([window] { window->WorkerEnded(); }); });
  return thread;
}

JobWorkers::Worker* JobWorkers::Find(JobId id) {
  for (auto& w : workers_) {
    if (w->id == id)
      return w.get();
  }
  return nullptr;
}

const JobWorkers::Worker* JobWorkers::Find(JobId id) const {
  return const_cast<JobWorkers*>(this)->Find(id);
}

void JobWorkers::Stop(JobId id) {
  if (Worker* w = Find(id))
    w->thread->Terminate();
}

void JobWorkers::Release(JobId id) {
  if (Worker* w = Find(id)) {
    w->thread->Terminate();
    w->released = true;
  }
}

std::shared_ptr<CrawlJob> JobWorkers::JobOf(JobId id) const {
  const Worker* w = Find(id);
  return w ? w->job : nullptr;
}

int JobWorkers::ReleasedCount() const {
  return static_cast<int>(
      std::count_if(workers_.begin(), workers_.end(), [](const auto& w) { return w->released; }));
}

void JobWorkers::CompletionSeen(JobId id) {
  if (Worker* w = Find(id))
    w->completionSeen = true;
}

void JobWorkers::JoinEnded() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if ((*it)->thread->Ended()) {
      (*it)->thread->Join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::shared_ptr<CrawlJob>> JobWorkers::StopAllAndWait() {
  for (auto& w : workers_) {
    w->host->Close();
    w->thread->Terminate();
  }
  // A worker may be waiting for a synchronised call queued before the close, or may queue one
  // between its closed-check and the post: dropping the queued calls until every worker has
  // ended releases each such wait. There is no time limit: a worker busy with a page is waited
  // for until it notices its stop.
  for (;;) {
    bool allEnded = true;
    for (auto& w : workers_) {
      w->host->DropPendingCalls();
      allEnded = allEnded && w->thread->Ended();
    }
    if (allEnded)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<std::shared_ptr<CrawlJob>> untold;
  for (auto& w : workers_) {
    w->thread->Join();
    if (!w->completionSeen)
      untold.push_back(w->job);
  }
  workers_.clear();
  return untold;
}

}  // namespace mv::window
