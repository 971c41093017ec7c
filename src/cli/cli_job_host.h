// The command line's side of a job: runs every synchronised operation in place (the job runs on
// the main thread) and shows progress on standard error: one line redrawn in place on a
// terminal, otherwise one line per finished city.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "areadb/area_db.h"
#include "cli/cli_options.h"
#include "cli/job_progress.h"
#include "cli/terminal_progress.h"
#include "job/job_host.h"

namespace mv::cli {

class CliJobHost : public JobHost {
 public:
  // `terminal`: `out` is a terminal. `verbosity`: -q shows no progress at all, -v adds a line
  // per request.
  CliJobHost(AreaDb& db, std::FILE* out, bool terminal, Verbosity verbosity);

  void Synchronize(const std::function<void()>& op) override { op(); }
  AreaDb& Database() override { return db_; }
  // -v: a line for each request as it ends.
  void RequestDone(CrawlJob& job, const std::string& url, const FetchResult& attempt) override;
  void ProgressInit(CrawlJob& job, int maximum) override;
  void ProgressStep(CrawlJob& job) override;
  void ProgressText(CrawlJob& job, const SjisText& text) override;
  void CityFinished(CrawlJob& job) override;
  void Finish(CrawlJob& job) override;
  // Each page that could not be fetched gets its line at once, even with -q.
  void PageFailed(CrawlJob& job, const std::string& url, const FetchResult& last,
                  int attempts) override;

  // A line of its own (UTF-8, no line break): above the progress line on a terminal.
  void PrintLine(const std::string& line);

 private:
  // Moves the share on to where `job` stands in its current city.
  void FollowCity(const CrawlJob& job);
  void Show(const CrawlJob& job);

  AreaDb& db_;
  std::FILE* out_;
  const bool terminal_;
  const Verbosity verbosity_;
  std::unique_ptr<TerminalProgress> line_;  // while a job shows its progress on a terminal
  JobProgress progress_;
  int areasBegun_ = 0;
  // The city `progress_` is in: its area (counted from 1) and index; area 0 = none.
  int cityArea_ = 0;
  int cityIndex_ = 0;
  int handled_ = 0;  // the offices of that city `progress_` has been told of
  std::chrono::steady_clock::time_point started_;  // when the job began, for the steps' times
};

}  // namespace mv::cli
