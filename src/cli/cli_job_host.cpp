#include "cli/cli_job_host.h"

#include <algorithm>

#include "cli/job_report.h"
#include "cli/request_line.h"
#include "cli/text_output.h"
#include "crawl/crawl_job.h"

namespace mv::cli {

namespace {

// The cities `job` will crawl: every city of each ticked prefecture, or each ticked city of the
// one prefecture; for a resumed job, those after the last city it had finished.
int PlannedCities(AreaDb& db, const CrawlJob& job, int areas) {
  const int firstArea = job.resumedFrom ? job.resumedFrom->nextArea : 0;
  const int firstCity = job.resumedFrom ? job.resumedFrom->nextCity : 0;
  const JobSelection& selection = job.selection;
  if (selection.cmbAreaIndex != 0)
    return std::max(areas - firstArea, 0);
  int cities = 0, area = 0;
  for (std::size_t i = 0; i < selection.clstAreaChecked.size(); ++i) {
    if (!selection.clstAreaChecked[i])
      continue;
    if (area >= firstArea) {
      const int inArea = static_cast<int>(db.SelectCitiesOfArea(std::to_string(i + 1)).size());
      cities += area == firstArea ? std::max(inArea - firstCity, 0) : inArea;
    }
    ++area;
  }
  return cities;
}

// The offices the current city's crawl will hand over: those its list page reports; when only
// the first list page is read, at most as many as that page lists.
int ReadableOffices(const CrawlJob& job) {
  if (job.gHitCount <= 0)
    return 0;
  if (job.allPages && job.selection.rdSelCtgr1)
    return job.gHitCount;
  return std::min(job.gHitCount, job.listedOnFirstPage);
}

}  // namespace

CliJobHost::CliJobHost(AreaDb& db, std::FILE* out, bool terminal, Verbosity verbosity)
    : db_(db), out_(out), terminal_(terminal), verbosity_(verbosity) {}

void CliJobHost::ProgressInit(CrawlJob& job, int maximum) {
  // Site 1 asks for the prefecture's area page before each city's list.
  progress_.Begin(PlannedCities(db_, job, maximum), job.selection.rdSelCtgr1 ? 2 : 1);
  areasBegun_ = 0;
  cityArea_ = 0;
  if (terminal_ && verbosity_ != Verbosity::kQuiet && !line_)
    line_ = std::make_unique<TerminalProgress>(fileno(out_));
  Show(job);
}

void CliJobHost::ProgressStep(CrawlJob& job) {
  ++areasBegun_;
  Show(job);
}

void CliJobHost::FollowCity(const CrawlJob& job) {
  if (cityArea_ != areasBegun_ || cityIndex_ != job.gCityIndex) {
    if (cityArea_ != 0)
      progress_.CityFinished();
    cityArea_ = areasBegun_;
    cityIndex_ = job.gCityIndex;
    handled_ = 0;
  }
  if (!progress_.ListReadForCity())
    progress_.ListRead(ReadableOffices(job));
  for (; handled_ < job.gGetCount; ++handled_)
    progress_.OfficeHandled();
}

void CliJobHost::ProgressText(CrawlJob& job, const SjisText&) {
  FollowCity(job);
  Show(job);
}

void CliJobHost::CityFinished(CrawlJob& job) {
  FollowCity(job);
  progress_.CityFinished();
  cityArea_ = 0;
  if (!terminal_ && verbosity_ != Verbosity::kQuiet) {
    // The window's status text for the city, without "取得中...".
    PrintLine(SjisToUtf8(job.gAreaLabel) + " : " + std::to_string(job.gGetCount) + "/" +
              std::to_string(job.gHitCount) + "件");
  }
  Show(job);
}

void CliJobHost::Finish(CrawlJob& job) {
  if (!job.stopRequested.IsSet())
    progress_.Complete();
  Show(job);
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
    std::fflush(out_);
  }
}

void CliJobHost::RequestDone(CrawlJob&, const std::string& url, const FetchResult& attempt) {
  if (verbosity_ == Verbosity::kVerbose)
    PrintLine(RequestLine(url, attempt));
}

void CliJobHost::Show(const CrawlJob& job) {
  if (!line_)
    return;
  ProgressView view;
  view.share = progress_.Share();
  view.requestsDone = progress_.RequestsDone();
  view.requestsAhead = progress_.RequestsAhead();
  view.label = SjisToUtf8(job.gAreaLabel);
  view.handled = job.gGetCount;
  view.reported = job.gHitCount;
  line_->Show(view);
}

}  // namespace mv::cli
