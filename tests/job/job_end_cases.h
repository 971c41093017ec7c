// The one table of how a job ended: what the job left behind and whether the user stopped it,
// the end DecideJobEnd gives, and what each program makes of it (the window's end code, the
// command line's exit status). The job's, the window's and the command line's tests all walk it.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "cli/exit_codes.h"
#include "job/job_end.h"
#include "window/job_end_code.h"

namespace mv::job_end_table {

struct JobEndCase {
  const char* name;
  const char* result;  // "data", "none", "unreachable", "output" (a write failed), "error"
                       // (an error escaped the crawl), "output+error"
  int pagesFailed;
  bool stopped;
  JobEnd end;
  window::EndCode windowEndCode;
  int exitStatus;
};

inline constexpr JobEndCase kJobEndCases[] = {
    {"done with data", "data", 0, false, JobEnd::kDone, window::EndCode::kDone, cli::kExitDone},
    {"done, pages missing", "data", 2, false, JobEnd::kDone, window::EndCode::kDone,
     cli::kExitIncomplete},
    {"nothing found", "none", 0, false, JobEnd::kNoData, window::EndCode::kNoData,
     cli::kExitNoData},
    {"nothing found, pages missing", "none", 2, false, JobEnd::kNoData, window::EndCode::kNoData,
     cli::kExitIncomplete},
    {"unreachable", "unreachable", 3, false, JobEnd::kUnreachable, window::EndCode::kUnreachable,
     cli::kExitUnreachable},
    {"crawl error", "error", 0, false, JobEnd::kCrawlError, window::EndCode::kCrawlError,
     cli::kExitSoftware},
    {"output failed", "output", 0, false, JobEnd::kOutputFailed, window::EndCode::kOutputFailed,
     cli::kExitOutput},
    {"output failed and crawl error", "output+error", 0, false, JobEnd::kOutputFailed,
     window::EndCode::kOutputFailed, cli::kExitOutput},
    {"stopped", "data", 0, true, JobEnd::kStopped, window::EndCode::kStopped,
     cli::kExitInterrupted},
    {"stopped, nothing found", "none", 1, true, JobEnd::kStopped, window::EndCode::kStopped,
     cli::kExitInterrupted},
    {"stopped while unreachable", "unreachable", 3, true, JobEnd::kStopped,
     window::EndCode::kStopped, cli::kExitInterrupted},
    {"stopped, output failed", "output", 0, true, JobEnd::kOutputFailed,
     window::EndCode::kOutputFailed, cli::kExitOutput},
    {"stopped, crawl error", "error", 0, true, JobEnd::kCrawlError, window::EndCode::kCrawlError,
     cli::kExitSoftware},
};

// A job that ended leaving what `c` says.
inline std::unique_ptr<CrawlJob> JobLeaving(const JobEndCase& c) {
  const std::string result = c.result;
  auto job = std::make_unique<CrawlJob>();
  job->outputFile = "/home/user/出力.csv";
  job->status = result == "none" ? JobStatus::kNothingWritten : JobStatus::kOfficesWritten;
  job->officesWritten = result == "none" ? 0 : 42;
  job->pagesFailed = c.pagesFailed;
  if (result == "unreachable")
    job->status = JobStatus::kUnreachable;
  if (result.rfind("output", 0) == 0) {
    job->status = JobStatus::kOutputFailed;
    job->outputErrno = ENOSPC;
    job->outputError = "cannot write: No space left on device";
  }
  if (result.find("error") != std::string::npos)
    job->errorMessage = "database is locked";
  return job;
}

}  // namespace mv::job_end_table
