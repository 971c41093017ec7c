// A running job's progress as both programs show it: follows the job through its host's calls
// (the start, each area begun, each office handled, each city finished) and keeps the one
// estimate of the share done and the time left (job_progress.h) that the window's status line
// and bar and the command line's progress line show alike.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "job/city_count_memory.h"
#include "job/job_progress.h"

namespace mv {

class AreaDb;
class CrawlJob;

class JobProgressFollower {
 public:
  // The job is about to crawl its areas (the host's ProgressInit): its cities are planned from
  // the area database, after those an earlier run already finished when the job resumes; a
  // city `memory` knows is expected to hand over what it handed over then.
  void Begin(AreaDb& db, const CrawlJob& job, const CityCountMemory* memory = nullptr);
  // An area has begun (the host's ProgressStep).
  void AreaBegun() { ++areasBegun_; }
  // Moves the share on to where `job` stands in its current city (the host's ProgressText).
  void Follow(const CrawlJob& job);
  // The current city has ended (the host's CityFinished).
  void CityFinished(const CrawlJob& job);
  // The job has ended; a job that was not stopped is whole.
  void Finish(const CrawlJob& job);
  // The counts of the cities whose list page this job read, into `memory`.
  void RememberCounts(CityCountMemory& memory) const;

  double Share() const { return progress_.Share(); }
  double RequestsDone() const { return progress_.RequestsDone(); }
  double RequestsAhead() const { return progress_.RequestsAhead(); }
  // The time left at the rate so far, `elapsedSeconds` after the job began; none before any
  // work is done.
  std::optional<double> SecondsLeft(double elapsedSeconds) const;
  // Seconds since Begin.
  double Elapsed() const;

 private:
  JobProgress progress_;
  std::vector<std::string> keys_;          // the planned cities' keys in the memory
  std::map<std::string, CityCount> seen_;  // the counts of the cities read in this job
  int areasBegun_ = 0;
  // The city `progress_` is in: its area (counted from 1) and index; area 0 = none.
  int cityArea_ = 0;
  int cityIndex_ = 0;
  int handled_ = 0;  // the offices of that city `progress_` has been told of
  std::chrono::steady_clock::time_point started_;  // when the job began, for the steps' times
};

// The time left when `done` of the work took `elapsedSeconds` and `ahead` is left; none before
// any work is done.
std::optional<double> SecondsLeft(double done, double ahead, double elapsedSeconds);

// "1:05", "12:00", "1:02:03".
std::string FormatTimeLeft(double seconds);

}  // namespace mv
