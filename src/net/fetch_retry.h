// Fetching a page with retries: a request that fails for a passing cause (no connection, a
// time-out, a body cut short, HTTP 408/429/500/502/503/504) is tried again, at most four
// attempts in all, waiting 2, 4 and 8 seconds (times the pace) before attempts 2, 3 and 4, or
// the server's Retry-After on a 429 or 503 (at most 120 s, not scaled by the pace). Every other
// answer is final. A host name that has never resolved in the fetch settings' session (or, without
// a session, in this fetch) is taken for mistyped: its failure is final at the first attempt.
// The stop flag of the fetch settings ends a wait at once.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "net/download_page.h"

namespace mv {

inline constexpr int kMaxFetchAttempts = 4;
inline constexpr int kMaxRetryAfterSeconds = 120;
// After this many pages in a row have failed after all their attempts, the site is taken for
// unreachable and the run (a job, a rebuild) ends early.
inline constexpr int kFailedPagesInARowLimit = 5;

// True when `attempt` failed for a cause that may pass, so the request is worth repeating.
bool IsPassingFailure(const FetchResult& attempt);

// True when `attempt` shows that its host name resolved: the request got as far as an address
// (an answer, a refused or broken connection, a time-out), directly and not through a proxy.
bool HostNameResolved(const FetchResult& attempt);

// The wait before attempt `nextAttempt` (2..4) after `failed`: 2, 4 or 8 s times `pace`, or the
// Retry-After of a 429 or 503 (capped at 120 s, not scaled). A pace of 0 or less is no wait.
std::chrono::milliseconds RetryWait(const FetchResult& failed, int nextAttempt, double pace);

// What fetching one page gave after all its attempts.
struct PageFetch {
  FetchResult last;        // the last attempt
  int attempts = 0;        // requests made (1..4)
  bool failed = false;     // no usable page: the last attempt failed (not by the stop flag)
  bool cancelled = false;  // the stop flag ended a transfer or a wait

  bool Arrived() const { return !failed && !cancelled && last.stored; }
  int Retries() const { return attempts > 0 ? attempts - 1 : 0; }
};

// One request; DownloadPage is the one used, tests pass their own.
using SingleDownload = std::function<FetchResult(
    const std::string& url, const std::string& targetPath, const FetchSettings& settings)>;

// Told of every attempt as it ends (1-based attempt number).
using AttemptObserver =
    std::function<void(const std::string& url, const FetchResult& attempt, int attemptNumber)>;

// Fetches `url` into `targetPath` with the retries above; every repeated request asks for a new
// connection. A host name that resolves is noted in the settings' session. A page whose last
// attempt failed, or whose fetch was stopped, is removed from `targetPath`, so it reads as a
// missing page and never as a part or an error page. A final answer (any status not retried, 404
// included) keeps its body.
PageFetch FetchPageWithRetries(const std::string& url, const std::string& targetPath,
                               const FetchSettings& settings, double pace,
                               const AttemptObserver& onAttempt = {},
                               const SingleDownload& download = DownloadPage);

}  // namespace mv
