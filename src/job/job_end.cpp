#include "job/job_end.h"

namespace mv {

// The checks run in priority order. For example, an output error on a job the user also stopped
// gives kOutputFailed, not kStopped.
JobEnd DecideJobEnd(const CrawlJob& job, bool stopped) {
  if (job.status == JobStatus::kOutputFailed || !job.outputError.empty())
    return JobEnd::kOutputFailed;
  if (!job.errorMessage.empty())
    return JobEnd::kCrawlError;
  if (stopped)
    return JobEnd::kStopped;
  if (job.status == JobStatus::kUnreachable)
    return JobEnd::kUnreachable;
  if (job.status == JobStatus::kNothingWritten)
    return JobEnd::kNoData;
  return JobEnd::kDone;
}

}  // namespace mv
