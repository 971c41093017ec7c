// The command line's side of a job: runs every synchronised operation in place (the job runs on
// the main thread) and shows progress on standard error: one line redrawn in place on a
// terminal, otherwise one line per finished city.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "areadb/area_db.h"
#include "cli/cli_options.h"
#include "cli/terminal_progress.h"
#include "job/job_host.h"
#include "job/job_progress_follower.h"

namespace mv::cli {

class CliJobHost : public JobHost {
 public:
  // `terminal`: `out` is a terminal. `verbosity`: -q shows no progress at all, -v adds a line
  // per request. `counts`: the cities' counts of earlier jobs, for the estimate; the job's own
  // are added to it when the job ends (the caller saves it). May be null.
  CliJobHost(AreaDb& db, std::FILE* out, bool terminal, Verbosity verbosity,
             CityCountMemory* counts = nullptr);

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
  void Show(const CrawlJob& job);

  AreaDb& db_;
  std::FILE* out_;
  const bool terminal_;
  const Verbosity verbosity_;
  std::unique_ptr<TerminalProgress> line_;  // while a job shows its progress on a terminal
  JobProgressFollower progress_;
  CityCountMemory* counts_;
};

}  // namespace mv::cli
