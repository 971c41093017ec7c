// The worker of one job: opens the CSV file, walks the selected areas and cities, hands each
// city to the chosen site's crawler, and ends through the host's completion path.
#pragma once

#include <functional>
#include <memory>

#include "crawl/crawl_job.h"
#include "crawl/job_host.h"

namespace mv {

class TMyThread;

// Crawls the city at job.gCityIndex of job.gCityList.
using CityCrawler = std::function<void(TMyThread&)>;

void CrawlSite1City(TMyThread& worker);  // site1_crawler.cpp
void CrawlSite2City(TMyThread& worker);  // site2_crawler.cpp

struct SiteCrawlers {
  CityCrawler site1 = CrawlSite1City;
  CityCrawler site2 = CrawlSite2City;
};

class TMyThread : public std::enable_shared_from_this<TMyThread> {
 public:
  TMyThread(std::shared_ptr<CrawlJob> job, JobHost& host, SiteCrawlers crawlers = {});

  // Runs Execute on a thread of its own. The object stays alive until Execute has returned and
  // the last owner has let it go.
  void Start();

  // The thread body: create the city list, CrawlAreas, remove the temporary page file, clear
  // FRunning, SyncFinish. Can also be called directly (the command line does).
  void Execute();

  // The stop flag.
  void Terminate();
  bool Terminated() const;

  // Runs `op` on the host's thread and waits for it.
  void Synchronize(const std::function<void()>& op);

  CrawlJob& Job() { return *job_; }
  const std::shared_ptr<CrawlJob>& JobPtr() const { return job_; }
  JobHost& Host() { return host_; }

  // The driver, run once by Execute.
  void CrawlAreas();

  // Synchronised operations.
  void SyncCityList();
  void SyncAreaAlpha();
  void SyncProgressInit();
  void SyncProgressStep();
  void SyncProgressText();
  void SyncCityFinished();
  void SyncFinish();

 private:
  void CrawlCity();

  std::shared_ptr<CrawlJob> job_;
  JobHost& host_;
  SiteCrawlers crawlers_;
};

}  // namespace mv
