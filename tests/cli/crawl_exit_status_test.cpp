// The command line's exit status for each way a job ends: the table the window shares.
#include <gtest/gtest.h>

#include "job/job_end_cases.h"

namespace mv::cli {
namespace {

TEST(CrawlExitStatusTest, EveryResultStoppedOrNot) {
  for (const job_end_table::JobEndCase& c : job_end_table::kJobEndCases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CrawlJob> job = job_end_table::JobLeaving(c);
    EXPECT_EQ(CrawlExitStatus(DecideJobEnd(*job, c.stopped), job->pagesFailed), c.exitStatus);
  }
}

}  // namespace
}  // namespace mv::cli
