#include "job/job_progress_follower.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "areadb/area_db.h"
#include "job/crawl_job.h"
#include "job/crawl_plan.h"

namespace mv {

namespace {

// The offices a city's crawl hands over: those its list page reports; when only the first list
// page is read (site 2: also when its first page links no next one), at most as many as that
// page lists.
int Readable(int reported, int listed, const CrawlJob& job) {
  if (reported <= 0)
    return 0;
  if (job.allPages && (job.selection.site == Site::kMiravel || job.nextPageLinked))
    return reported;
  return std::min(reported, listed);
}

// The cities of `job`'s crawl plan from row `firstCity` of its area `firstArea` on, each with
// its key in the memory of counts.
void PlanCities(AreaDb& db, const CrawlJob& job, int firstArea, int firstCity,
                std::vector<PlannedCity>& cities, std::vector<std::string>& keys) {
  const int site = SiteNumber(job.selection.site);
  for (const PlannedVisit& visit : PlannedCities(db, job.selection, firstArea, firstCity)) {
    const std::string name = SjisToUtf8(visit.city.cityName);
    cities.push_back(PlannedCity{CityKindOfName(name), std::nullopt});
    keys.push_back(CityCountMemory::Key(site, visit.prefecture, name));
  }
}

}  // namespace

void JobProgressFollower::Begin(AreaDb& db, const CrawlJob& job, const CityCountMemory* memory) {
  // A resumed job crawls the cities after the last one it had finished; its share starts from
  // the cities done before.
  std::vector<PlannedCity> all, planned;
  std::vector<std::string> allKeys;
  keys_.clear();
  seen_.clear();
  PlanCities(db, job, 0, 0, all, allKeys);
  if (job.resumedFrom) {
    PlanCities(db, job, job.resumedFrom->nextArea, job.resumedFrom->nextCity, planned, keys_);
  } else {
    planned = all;
    keys_ = allKeys;
  }
  if (memory) {
    for (std::size_t i = 0; i < planned.size(); ++i) {
      if (const std::optional<CityCount> count = memory->Find(keys_[i]))
        planned[i].remembered = Readable(count->reported, count->listed, job);
    }
  }
  const double doneBefore =
      all.empty() ? 0.0 : 1.0 - static_cast<double>(planned.size()) / all.size();
  // Site 1 asks for the prefecture's area page before each city's list.
  progress_.Begin(planned, job.selection.site == Site::kMiravel ? 2 : 1, doneBefore);
  areasBegun_ = 0;
  cityArea_ = 0;
  cityIndex_ = 0;
  handled_ = 0;
  started_ = std::chrono::steady_clock::now();
}

double JobProgressFollower::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void JobProgressFollower::Follow(const CrawlJob& job) {
  if (cityArea_ != areasBegun_ || cityIndex_ != job.cityRow) {
    if (cityArea_ != 0)
      progress_.CityFinished();
    cityArea_ = areasBegun_;
    cityIndex_ = job.cityRow;
    handled_ = 0;
  }
  if (!progress_.ListReadForCity()) {
    const std::size_t city = progress_.CurrentCity();
    if (city < keys_.size() && !job.listPageFailed)
      seen_[keys_[city]] = CityCount{std::max(job.officesReported, 0), job.listedOnFirstPage};
    progress_.ListRead(Readable(job.officesReported, job.listedOnFirstPage, job));
  }
  for (; handled_ < job.officesHandled; ++handled_)
    progress_.OfficeHandled();
  progress_.TimeReached(Elapsed());
}

void JobProgressFollower::CityFinished(const CrawlJob& job) {
  Follow(job);
  progress_.CityFinished();
  cityArea_ = 0;
}

void JobProgressFollower::Finish(const CrawlJob& job) {
  if (!job.stopRequested.IsSet())
    progress_.Complete();
}

void JobProgressFollower::RememberCounts(CityCountMemory& memory) const {
  for (const auto& [key, count] : seen_)
    memory.Remember(key, count);
}

std::optional<double> JobProgressFollower::SecondsLeft(double elapsedSeconds) const {
  return mv::SecondsLeft(RequestsDone(), RequestsAhead(), elapsedSeconds);
}

std::optional<double> SecondsLeft(double done, double ahead, double elapsedSeconds) {
  if (done <= 0 || elapsedSeconds <= 0)
    return std::nullopt;
  return elapsedSeconds * ahead / done;
}

std::string FormatTimeLeft(double seconds) {
  const long s = static_cast<long>(std::min(seconds, 359999.0) + 0.5);
  char buf[32];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

}  // namespace mv
