// How a job ended, decided once from what the job left behind: the window turns it into its
// completion message, the command line into its messages and exit status, so both programs call
// the same run the same.
#pragma once

#include "job/crawl_job.h"

namespace mv {

enum class JobEnd {
  kDone,          // completed with at least one office line
  kNoData,        // completed without any office line
  kStopped,       // stopped by the user (Cancel, a signal)
  kOutputFailed,  // the output file could not be created or written
  kCrawlError,    // an error escaped the crawl and ended it early
  kUnreachable,   // no page could be fetched, or too many in a row
};

// The end of `job`, which the user stopped when `stopped`. A file that could not be written
// outranks everything (the user must learn that the file is not what it should be), then an
// error that ended the crawl, then the user's stop, then what the crawl found.
JobEnd DecideJobEnd(const CrawlJob& job, bool stopped);

}  // namespace mv
