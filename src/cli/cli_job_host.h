// The command line's side of a job: runs every synchronised operation in place (the job runs on
// the main thread) and shows progress on standard error.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "areadb/area_db.h"
#include "crawl/job_host.h"

namespace mv::cli {

class CliJobHost : public JobHost {
 public:
  // `terminal`: draw a bar that is redrawn in place; otherwise print one plain line per update.
  CliJobHost(AreaDb& db, std::FILE* out, bool terminal);

  void Synchronize(const std::function<void()>& op) override { op(); }
  AreaDb& Database() override { return db_; }
  void ProgressInit(CrawlJob& job, int maximum) override;
  void ProgressStep(CrawlJob& job) override;
  void ProgressText(CrawlJob& job, const SjisText& text) override;
  void Finish(CrawlJob& job) override;

 private:
  void DrawBar(const CrawlJob& job);

  AreaDb& db_;
  std::FILE* out_;
  bool terminal_;
  int maximum_ = 0;
  int position_ = 0;
  std::string status_;  // the last status text, UTF-8
  std::chrono::steady_clock::time_point started_;
  bool barShown_ = false;
};

}  // namespace mv::cli
