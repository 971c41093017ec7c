#include "cli/cli_job_host.h"

#include <algorithm>

#include "cli/job_report.h"
#include "cli/request_line.h"
#include "cli/text_output.h"
#include "job/city_status.h"
#include "job/crawl_job.h"

namespace mv::cli {

namespace {

// The kinds of the cities of `job` from row `firstCity` of its area `firstArea` on, in crawl
// order: every city of each ticked prefecture, or each ticked city of the one prefecture.
std::vector<CityKind> PlannedCities(AreaDb& db, const CrawlJob& job, int firstArea, int firstCity) {
  const JobSelection& selection = job.selection;
  std::vector<CityKind> cities;
  int area = 0;
  for (std::size_t i = 0; i < selection.clstAreaChecked.size(); ++i) {
    if (!selection.clstAreaChecked[i] || i >= selection.clstAreaItems.size())
      continue;
    if (area >= firstArea) {
      if (selection.cmbAreaIndex != 0) {
        cities.push_back(CityKindOfName(SjisToUtf8(selection.clstAreaItems[i])));
      } else {
        const std::vector<CityRow> rows = db.SelectCitiesOfArea(std::to_string(i + 1));
        for (std::size_t r = area == firstArea ? static_cast<std::size_t>(firstCity) : 0;
             r < rows.size(); ++r)
          cities.push_back(CityKindOfName(SjisToUtf8(rows[r].cityName)));
      }
    }
    ++area;
  }
  return cities;
}

// The offices the current city's crawl will hand over: those its list page reports; when only
// the first list page is read (site 2: also when it links no next page), at most as many as that
// page lists.
int ReadableOffices(const CrawlJob& job) {
  if (job.gHitCount <= 0)
    return 0;
  if (job.allPages && (job.selection.rdSelCtgr1 || job.nextPageLinked))
    return job.gHitCount;
  return std::min(job.gHitCount, job.listedOnFirstPage);
}

}  // namespace

CliJobHost::CliJobHost(AreaDb& db, std::FILE* out, bool terminal, Verbosity verbosity)
    : db_(db), out_(out), terminal_(terminal), verbosity_(verbosity) {}

void CliJobHost::ProgressInit(CrawlJob& job, int) {
  // A resumed job crawls the cities after the last one it had finished; its share starts from
  // the cities done before.
  const std::vector<CityKind> all = PlannedCities(db_, job, 0, 0);
  const std::vector<CityKind> planned =
      job.resumedFrom
          ? PlannedCities(db_, job, job.resumedFrom->nextArea, job.resumedFrom->nextCity)
          : all;
  const double doneBefore =
      all.empty() ? 0.0 : 1.0 - static_cast<double>(planned.size()) / all.size();
  // Site 1 asks for the prefecture's area page before each city's list.
  progress_.Begin(planned, job.selection.rdSelCtgr1 ? 2 : 1, doneBefore);
  areasBegun_ = 0;
  cityArea_ = 0;
  started_ = std::chrono::steady_clock::now();
  if (terminal_ && verbosity_ != Verbosity::kQuiet && !line_)
    line_ = std::make_unique<TerminalProgress>(fileno(out_));
  // Where a resumed job goes on is told before its first page, not after its last.
  if (job.resumedFrom && verbosity_ != Verbosity::kQuiet)
    PrintLine(ResumeNotice(*job.resumedFrom));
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
  progress_.TimeReached(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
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
    PrintLine(SjisToUtf8(CityStatus(job)));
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
