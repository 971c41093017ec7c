// How a job ended, from what it left behind: the table both programs share.
#include <gtest/gtest.h>

#include "job/job_end_cases.h"

namespace mv {
namespace {

TEST(JobEndTest, EveryResultStoppedOrNot) {
  for (const job_end_table::JobEndCase& c : job_end_table::kJobEndCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecideJobEnd(*job_end_table::JobLeaving(c), c.stopped), c.end);
  }
}

}  // namespace
}  // namespace mv
