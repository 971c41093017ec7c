// The worker of one job: opens the CSV file, walks the selected areas and cities, hands each
// city to the chosen site's crawler, and ends through the host's completion path.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "job/crawl_job.h"
#include "job/job_host.h"

namespace mv {

class CrawlDriver;

// Crawls the city at job.cityRow of job.cityRows.
using CityCrawler = std::function<void(CrawlDriver&)>;

void CrawlSite1City(CrawlDriver& worker);  // site1_crawler.cpp
void CrawlSite2City(CrawlDriver& worker);  // site2_crawler.cpp

struct SiteCrawlers {
  CityCrawler site1 = CrawlSite1City;
  CityCrawler site2 = CrawlSite2City;
};

class CrawlDriver {
 public:
  CrawlDriver(std::shared_ptr<CrawlJob> job, JobHost& host, SiteCrawlers crawlers = {});
  // Joins the thread when the owner has not (the owner must not let go of the worker on the
  // worker's own thread).
  ~CrawlDriver();
  CrawlDriver(const CrawlDriver&) = delete;
  CrawlDriver& operator=(const CrawlDriver&) = delete;

  // Runs Execute on a thread of its own; once it has returned, Ended() turns true and `ended`
  // runs (on that thread, as its last step). The owner joins the thread with Join; nothing is
  // ever left running on its own.
  void Start(std::function<void()> ended = {});
  // Waits until the thread started by Start has returned. Nothing when it was never started.
  void Join();
  // Execute has returned: Join waits at most for the `ended` callback.
  bool Ended() const { return ended_.load(); }

  // The thread body: create the city list, CrawlAreas, remove the temporary page file, clear
  // running, SyncFinish. Can also be called directly (the command line does).
  void Execute();

  // The stop flag.
  void Terminate();
  bool Terminated() const;

  // Runs `op` on the host's thread and waits for it.
  void Synchronize(const std::function<void()>& op);

  CrawlJob& Job() { return *job_; }
  JobHost& Host() { return host_; }

  // The driver, run once by Execute.
  void CrawlAreas();

  // Synchronised operations.
  void SyncCityList();
  void SyncPrefectureNames();
  void SyncPrefectureAlpha();
  void SyncProgressInit();
  void SyncProgressStep();
  void SyncProgressText();
  void SyncCityFinished();
  void SyncFinish();

 private:
  // Every city of each chosen prefecture, or each chosen city of the one prefecture (`areas`:
  // the crawl plan's areas).
  void CrawlPrefectures(const std::vector<SjisText>& areas);
  void CrawlCitiesOfOnePrefecture(const std::vector<SjisText>& areas);
  void CrawlCity();

  std::shared_ptr<CrawlJob> job_;
  JobHost& host_;
  SiteCrawlers crawlers_;
  std::thread thread_;
  std::atomic<bool> ended_{false};
};

}  // namespace mv
