/*
 * Turns a crawl job's host callbacks into command-line output. Each callback first updates the
 * shared JobProgressFollower and then calls Show to redraw the terminal line. ProgressInit has to
 * come first, because it begins the follower and opens the TerminalProgress line. Finish closes
 * and drops that line, so a later Show draws nothing. Any other line goes through PrintLine, which
 * writes above the progress line while it exists and straight to `out_` otherwise.
 */
#include "cli/cli_job_host.h"

#include <algorithm>

#include "cli/job_report.h"
#include "cli/request_line.h"
#include "cli/text_output.h"
#include "job/city_status.h"
#include "job/crawl_job.h"
#include "job/crawl_plan.h"

namespace mv::cli {

CliJobHost::CliJobHost(AreaDb& db, std::FILE* out, bool terminal, Verbosity verbosity,
                       CityCountMemory* counts)
    : db_(db), out_(out), terminal_(terminal), verbosity_(verbosity), counts_(counts) {}

void CliJobHost::ProgressInit(CrawlJob& job, int) {
  progress_.Begin(db_, job, counts_);
  // The line is made at most once: a repeated ProgressInit keeps the line already open.
  if (terminal_ && verbosity_ != Verbosity::kQuiet && !line_)
    line_ = std::make_unique<TerminalProgress>(fileno(out_));
  // Where a resumed job goes on is told before its first page, not after its last.
  if (job.resumedFrom && verbosity_ != Verbosity::kQuiet)
    PrintLine(ResumeNotice(*job.resumedFrom));
  Show(job);
}

void CliJobHost::ProgressStep(CrawlJob& job) {
  progress_.AreaBegun();
  Show(job);
}

void CliJobHost::ProgressText(CrawlJob& job, const SjisText&) {
  progress_.Follow(job);
  Show(job);
}

void CliJobHost::CityFinished(CrawlJob& job) {
  progress_.CityFinished(job);
  if (!terminal_ && verbosity_ != Verbosity::kQuiet) {
    // The window's status text for the city, without "取得中...".
    PrintLine(SjisToUtf8(CityStatus(job)));
  }
  Show(job);
}

void CliJobHost::Finish(CrawlJob& job) {
  progress_.Finish(job);
  if (counts_)
    progress_.RememberCounts(*counts_);
  Show(job);
  // Close comes before the reset, so later PrintLine calls fall back to plain lines on `out_`.
  if (line_)
    line_->Close();
  line_.reset();
}

void CliJobHost::PageFailed(CrawlJob&, const std::string& url, const FetchResult& last,
                            int attempts) {
  PrintLine(FailureLine(url, last, attempts));
}

void CliJobHost::PrintLine(const std::string& line) {
  if (line_) {
    line_->PrintAbove(line);
  } else {
    PrintText(out_, "%s\n", line.c_str());
    // Flushed at once, so each line shows even when `out_` is buffered, as with a pipe.
    std::fflush(out_);
  }
}

void CliJobHost::RequestDone(CrawlJob&, const std::string& url, const FetchResult& attempt) {
  if (verbosity_ == Verbosity::kVerbose)
    PrintLine(RequestLine(url, attempt));
}

// Without a terminal line this draws nothing; the city lines from CityFinished take its place.
void CliJobHost::Show(const CrawlJob& job) {
  if (!line_)
    return;
  ProgressView view;
  view.share = progress_.Share();
  view.requestsDone = progress_.RequestsDone();
  view.requestsAhead = progress_.RequestsAhead();
  view.label = SjisToUtf8(job.cityLabel);
  view.handled = job.officesHandled;
  view.reported = job.officesReported;
  line_->Show(view);
}

}  // namespace mv::cli
