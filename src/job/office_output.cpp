#include "job/office_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "job/crawl_job.h"
#include "platform/durable_file.h"

namespace mv {

void WriteOfficeRecord(CrawlJob& job, const OfficeRecord& record) {
  if (!job.csvFile || job.status == JobStatus::kOutputFailed)
    return;
  SjisText line = FormatOfficeLine(record);
  line.append("\r\n");
  // The output stream is unbuffered: each line goes to the file in one write as it is made, so
  // a crash loses no finished line and leaves no half of one.
  const long before = std::ftell(job.csvFile);
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), job.csvFile) != line.size() ||
      std::fflush(job.csvFile) != 0) {
    job.outputErrno = errno ? errno : EIO;
    job.outputError = "cannot write " + job.outputFile + ": " + std::strerror(job.outputErrno);
    // A write that stopped part way (disk full, file-size limit) is taken back, so the file
    // ends with the last whole line.
    if (before >= 0 && TruncateFile(job.csvFile, before)) {
      std::clearerr(job.csvFile);
      std::fseek(job.csvFile, before, SEEK_SET);
    }
    job.status = JobStatus::kOutputFailed;
    job.stopRequested.Set();
    return;
  }
  ++job.officesWritten;
  job.status = JobStatus::kOfficesWritten;
}

}  // namespace mv
