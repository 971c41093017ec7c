#include "job/job_end.h"

namespace mv {

JobEnd DecideJobEnd(const CrawlJob& job, bool stopped) {
  if (job.FGetStatus == kGetStatusOutputFailed || !job.outputError.empty())
    return JobEnd::kOutputFailed;
  if (!job.errorMessage.empty())
    return JobEnd::kCrawlError;
  if (stopped)
    return JobEnd::kStopped;
  if (job.FGetStatus == kGetStatusUnreachable)
    return JobEnd::kUnreachable;
  if (job.FGetStatus == kGetStatusNone)
    return JobEnd::kNoData;
  return JobEnd::kDone;
}

}  // namespace mv
