// Pauses scaled by the pace factor: the arithmetic for every factor, and a job's pause with a
// factor far beyond the command line's range.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <future>
#include <limits>

#include "job/crawl_job.h"
#include "job/page_fetcher.h"
#include "net/paced_duration.h"

namespace mv {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(PacedDuration, ScalesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const microseconds longest = kLongestPacedPause;
  struct Case {
    int ms;
    double pace;
    microseconds want;
  };
  const Case cases[] = {
      {1000, 1, milliseconds(1000)},
      {300, 0.5, milliseconds(150)},
      {300, 0.001, microseconds(300)},
      {8000, 1000, milliseconds(8000000)},  // the command line's longest
      {300, 0, microseconds(0)},
      {300, -2, microseconds(0)},
      {0, 5, microseconds(0)},
      {-300, 5, microseconds(0)},
      {300, nan, microseconds(0)},
      {1000, 1e13, longest},  // overflowed the clock arithmetic once
      {INT_MAX, 1e300, longest},
      {300, inf, longest},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PacedDuration(c.ms, c.pace).count(), c.want.count()) << c.ms << " * " << c.pace;
}

// A factor too large for the clock used to put the deadline in the past, so the job ran
// unpaced; now the pause lasts until the job is stopped.
TEST(PauseJob, AHugePaceWaitsUntilTheJobIsStopped) {
  CrawlJob job;
  job.pace = 1e13;
  auto pause = std::async(std::launch::async, [&] { PauseJob(job, 1000); });
  EXPECT_EQ(pause.wait_for(milliseconds(200)), std::future_status::timeout);
  job.stopRequested.Set();
  pause.get();
}

}  // namespace
}  // namespace mv
