// Exit statuses of miravel-cli.
#pragma once

#include "job/job_end.h"

namespace mv::cli {

inline constexpr int kExitDone = 0;         // done, at least one office written
inline constexpr int kExitNoData = 1;       // done, no office found
inline constexpr int kExitInterrupted = 2;  // SIGINT or SIGTERM; the file keeps every line so far
inline constexpr int kExitOutput = 3;       // the output file (CSV or workbook) cannot be written
inline constexpr int kExitIncomplete = 4;   // done, but some pages could not be fetched
inline constexpr int kExitUnreachable = 9;  // no page of the job could be fetched
inline constexpr int kExitUsage = 64;       // wrong usage
inline constexpr int kExitDataError = 65;   // convert: the input is not a CSV of this program
inline constexpr int kExitNoInput =
    66;  // the area database, settings or an input file cannot be used
inline constexpr int kExitSoftware = 70;  // an unexpected error ended the job
inline constexpr int kExitNoOrigin = 78;  // the site's origin is not set; nothing requested

// The exit status of a crawl that ended as `end` with `pagesFailed` pages it could not fetch: a
// completed job that missed pages is incomplete, whether or not it found offices.
inline int CrawlExitStatus(JobEnd end, int pagesFailed) {
  switch (end) {
    case JobEnd::kOutputFailed:
      return kExitOutput;
    case JobEnd::kCrawlError:
      return kExitSoftware;
    case JobEnd::kStopped:
      return kExitInterrupted;
    case JobEnd::kUnreachable:
      return kExitUnreachable;
    case JobEnd::kNoData:
    case JobEnd::kDone:
      break;
  }
  if (pagesFailed > 0)
    return kExitIncomplete;
  return end == JobEnd::kNoData ? kExitNoData : kExitDone;
}

}  // namespace mv::cli
