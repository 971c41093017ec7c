/*
 * Fetches, paces and loads a job's pages: FetchJobPage writes each page to the job's page file and
 * keeps its request, fetch, failure and retry counts; PauseJob waits a paced pause that a stop
 * cuts short; LoadJobPageLines reads the page back, empty when missing or unreadable.
 */
#include "job/page_fetcher.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "job/crawl_driver.h"
#include "job/crawl_job.h"
#include "net/fetch_retry.h"
#include "net/paced_duration.h"
#include "platform/file_path.h"
#include "platform/stop_wait.h"
#include "text/page_file.h"

namespace mv {

bool FetchJobPage(CrawlDriver& worker, const std::string& url) {
  CrawlJob& job = worker.Job();
  JobHost& host = worker.Host();
  std::error_code ec;
  // The previous page goes first, so a failed fetch leaves no stale page for the loader.
  std::filesystem::remove(PathFromUtf8(job.pageFile), ec);
  // A job told to stop (by the user, or by its own end as unreachable) asks for nothing more,
  // and a page not asked for is not counted.
  if (job.stopRequested.IsSet())
    return false;
  ++job.pagesRequested;
  const PageFetch fetch = FetchPageWithRetries(url, job.pageFile, job.Fetch(), job.pace,
                                               [&](const std::string& u, const FetchResult& attempt,
                                                   int) { host.RequestDone(job, u, attempt); });
  job.retries += fetch.Retries();
  if (fetch.Arrived()) {
    ++job.pagesFetched;
    job.failedInARow = 0;
    return true;
  }
  if (fetch.failed) {
    ++job.pagesFailed;
    job.lastFailure = fetch.last;
    host.PageFailed(job, url, fetch.last, fetch.attempts);
    // An arrived page resets failedInARow; reaching kFailedPagesInARowLimit failures in a row
    // marks the job unreachable and stops it.
    if (++job.failedInARow >= kFailedPagesInARowLimit) {
      job.endedUnreachable = true;
      job.stopRequested.Set();
    }
  }
  return false;
}

void PauseJob(CrawlJob& job, int ms) {
  const std::chrono::microseconds pause = PacedDuration(ms, job.pace);
  if (pause.count() == 0)
    return;
  WaitUnlessStopped(pause, &job.stopRequested);
}

PageLines LoadJobPageLines(const CrawlJob& job) {
  if (!PageFileExists(job.pageFile))
    return {};
  try {
    return ReadPageLines(job.pageFile);
  } catch (const PageFileError&) {
    return {};
  }
}

}  // namespace mv
