#include "cli/cli_job_host.h"

#include <algorithm>

#include "crawl/crawl_job.h"

namespace mv::cli {

namespace {

std::string FormatDuration(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

}  // namespace

CliJobHost::CliJobHost(AreaDb& db, std::FILE* out, bool terminal)
    : db_(db), out_(out), terminal_(terminal), started_(std::chrono::steady_clock::now()) {}

void CliJobHost::ProgressInit(CrawlJob& job, int maximum) {
  maximum_ = maximum;
  position_ = 0;
  started_ = std::chrono::steady_clock::now();
  if (terminal_)
    DrawBar(job);
}

void CliJobHost::ProgressStep(CrawlJob& job) {
  position_ = std::min(position_ + 1, std::max(maximum_, 0));
  if (terminal_)
    DrawBar(job);
}

void CliJobHost::ProgressText(CrawlJob& job, const SjisText& text) {
  status_ = SjisToUtf8(text);
  if (terminal_) {
    DrawBar(job);
  } else {
    std::fprintf(out_, "%s\n", status_.c_str());
    std::fflush(out_);
  }
}

void CliJobHost::Finish(CrawlJob&) {
  if (terminal_ && barShown_) {
    std::fputs("\n", out_);
    std::fflush(out_);
  }
}

void CliJobHost::DrawBar(const CrawlJob& job) {
  // Fraction done: finished areas plus the share of the current area's offices handled.
  double done = 0;
  if (maximum_ > 0) {
    double inArea = 0;
    if (job.gHitCount > 0) {
      inArea = std::min(1.0, static_cast<double>(job.gGetCount) / job.gHitCount);
    }
    done = std::clamp((std::max(position_ - 1, 0) + inArea) / maximum_, 0.0, 1.0);
  }
  constexpr int kWidth = 24;
  const int filled = static_cast<int>(done * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '-');
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  std::string eta = "--:--";
  if (done > 0.01)
    eta = FormatDuration(elapsed / done - elapsed);
  // \r returns to the start of the line, \x1b[K clears what a longer previous text left.
  std::fprintf(out_, "\r[%s] %d/%d %s 残り %s\x1b[K", bar.c_str(), position_, maximum_,
               status_.c_str(), eta.c_str());
  std::fflush(out_);
  barShown_ = true;
}

}  // namespace mv::cli
