// How a job ends (the window's end code): set by Start, Cancel and the close request, turned into
// the completion message by FinishJob.
#pragma once

namespace mv::window {

enum class EndCode {
  kDone = 0,            // running normally, or completed with data
  kNoData = 1,          // completed without any office line
  kStopped = 2,         // stopped by the user
  kOutputFailed = 3,    // the CSV file could not be created or written
  kCrawlError = 4,      // an error ended the crawl early
  kCloseRequested = 5,  // close requested during the job, stop not sent
  kCloseSent = 6,       // close requested and the worker told to stop
  kUnreachable = 9,     // no page of the job could be fetched
};

}  // namespace mv::window
