#include "job/office_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "job/crawl_job.h"
#include "platform/durable_file.h"

namespace mv {

void WriteOfficeRecord(CrawlJob& job, const OfficeRecord& record) {
  if (!job.gOutFile || job.FGetStatus == kGetStatusOutputFailed)
    return;
  SjisText line = FormatOfficeLine(record);
  line.append("\r\n");
  // The output stream is unbuffered: each line goes to the file in one write as it is made, so
  // a crash loses no finished line and leaves no half of one.
  const long before = std::ftell(job.gOutFile);
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), job.gOutFile) != line.size() ||
      std::fflush(job.gOutFile) != 0) {
    job.outputErrno = errno ? errno : EIO;
    job.outputError = "cannot write " + job.FSaveFile + ": " + std::strerror(job.outputErrno);
    // A write that stopped part way (disk full, file-size limit) is taken back, so the file
    // ends with the last whole line.
    if (before >= 0 && TruncateFile(job.gOutFile, before)) {
      std::clearerr(job.gOutFile);
      std::fseek(job.gOutFile, before, SEEK_SET);
    }
    job.FGetStatus = kGetStatusOutputFailed;
    job.stopRequested.Set();
    return;
  }
  ++job.officesWritten;
  job.FGetStatus = kGetStatusData;
}

}  // namespace mv
