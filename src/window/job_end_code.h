// How a job ends (gEndCode): set by Start, Cancel and the close request, turned into the
// completion message by FinishJob.
#pragma once

namespace mv::window {

inline constexpr int kEndDone = 0;            // running normally, or completed with data
inline constexpr int kEndNoData = 1;          // completed without any office line
inline constexpr int kEndStopped = 2;         // stopped by the user
inline constexpr int kEndOutputFailed = 3;    // the CSV file could not be created or written
inline constexpr int kEndCrawlError = 4;      // an error ended the crawl early
inline constexpr int kEndCloseRequested = 5;  // close requested during the job, stop not sent
inline constexpr int kEndCloseSent = 6;       // close requested and the worker told to stop
inline constexpr int kEndUnreachable = 9;     // no page of the job could be fetched

}  // namespace mv::window
