/*
 * Appends one office line and counts it; a failed write marks the job's output failed and sets its
 * stop flag, so every later call writes nothing.
 */
#include "job/office_output.h"

#include <cerrno>
#include <cstring>

#include "job/crawl_job.h"

namespace mv {

void WriteOfficeRecord(CrawlJob& job, const OfficeRecord& record) {
  if (!job.output.IsOpen() || job.status == JobStatus::kOutputFailed)
    return;
  if (!job.output.Append(record)) {
    job.outputErrno = errno ? errno : EIO;
    job.outputError = "cannot write " + job.outputFile + ": " + std::strerror(job.outputErrno);
    job.status = JobStatus::kOutputFailed;
    job.stopRequested.Set();
    return;
  }
  ++job.officesWritten;
  job.status = JobStatus::kOfficesWritten;
}

}  // namespace mv
