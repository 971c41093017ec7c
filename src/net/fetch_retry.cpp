/*
 * Repeats one page request until it succeeds, fails for a cause judged final, is stopped, or
 * reaches kMaxFetchAttempts. After each attempt, IsPassingFailure decides whether to retry, and
 * HostNameResolved records a real host in the session. RetryWait then picks the pause, which
 * WaitUnlessStopped cuts short on the stop flag. The session's resolved-host set outlives one
 * page, so a name that resolved for an earlier page keeps a later name-lookup failure retryable.
 */
#include "net/fetch_retry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "net/fetch_session.h"
#include "net/paced_duration.h"
#include "net/proxy_choice.h"
#include "platform/file_path.h"
#include "platform/stop_wait.h"

namespace mv {

// Connection trouble and a few server statuses are retried. A TLS error, a local-file error, a
// 407, a cancel, kOther and other statuses such as 404 are final.
bool IsPassingFailure(const FetchResult& attempt) {
  switch (attempt.kind) {
    case FetchFailure::kConnectionRefused:
    case FetchFailure::kConnectionReset:
    case FetchFailure::kNoConnection:
    case FetchFailure::kNameNotResolved:
    case FetchFailure::kConnectTimeout:
    case FetchFailure::kStallTimeout:
    case FetchFailure::kBodyCutShort:
    case FetchFailure::kProxyRefused:
    case FetchFailure::kProxyUnreachable:
    case FetchFailure::kProxyNotResolved:
      return true;
    case FetchFailure::kHttpStatus:
      switch (attempt.httpStatus) {
        case 408:
        case 429:
        case 500:
        case 502:
        case 503:
        case 504:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

bool HostNameResolved(const FetchResult& attempt) {
  if (!attempt.proxy.empty())
    return false;  // the proxy resolves the site's name, or has not been reached at all
  switch (attempt.kind) {
    case FetchFailure::kNone:
    case FetchFailure::kHttpStatus:
    case FetchFailure::kConnectionRefused:
    case FetchFailure::kConnectionReset:
    case FetchFailure::kNoConnection:
    case FetchFailure::kConnectTimeout:
    case FetchFailure::kStallTimeout:
    case FetchFailure::kBodyCutShort:
    case FetchFailure::kTlsCertificate:
    case FetchFailure::kTls:
    case FetchFailure::kLocalFile:
      return true;
    default:
      return false;
  }
}

std::chrono::milliseconds RetryWait(const FetchResult& failed, int nextAttempt, double pace) {
  using std::chrono::milliseconds;
  const bool mayAskToWait = failed.kind == FetchFailure::kHttpStatus &&
                            (failed.httpStatus == 429 || failed.httpStatus == 503);
  // A Retry-After on a 429 or 503 replaces the backoff, and only a value of 0 or more counts. For
  // example, 300 s is capped to 120000 ms.
  if (mayAskToWait && failed.retryAfterSeconds >= 0) {
    return milliseconds(1000LL * std::min(failed.retryAfterSeconds, kMaxRetryAfterSeconds));
  }
  // Attempt 1 is never preceded by a wait.
  if (nextAttempt < 2)
    return milliseconds(0);
  // Before PacedDuration scales it by `pace`, the base wait is 2000, 4000 or 8000 ms. Numbers past
  // kMaxFetchAttempts are clamped to the largest step.
  const int step = std::min(nextAttempt, kMaxFetchAttempts) - 2;  // 0, 1, 2
  return std::chrono::duration_cast<milliseconds>(PacedDuration(2000 << step, pace));
}

PageFetch FetchPageWithRetries(const std::string& url, const std::string& targetPath,
                               const FetchSettings& settings, double pace,
                               const AttemptObserver& onAttempt, const SingleDownload& download) {
  PageFetch fetch;
  // A repeated request goes over a new connection: the one the failure came on is not trusted.
  FetchSettings retrySettings = settings;
  retrySettings.freshConnection = true;
  const std::string host = UrlHostName(url);
  for (;;) {
    // The first attempt may reuse the session's kept-alive connection; every later one goes with
    // freshConnection set.
    fetch.last = download(url, targetPath, fetch.attempts == 0 ? settings : retrySettings);
    ++fetch.attempts;
    if (settings.session && HostNameResolved(fetch.last))
      settings.session->NoteResolved(host);
    if (onAttempt)
      onAttempt(url, fetch.last, fetch.attempts);
    if (fetch.last.kind == FetchFailure::kCancelled) {
      fetch.cancelled = true;
      break;
    }
    // A name that has never resolved is not going to: waiting would only delay the message.
    const bool neverResolved = fetch.last.kind == FetchFailure::kNameNotResolved &&
                               !(settings.session && settings.session->HasResolved(host));
    if (!IsPassingFailure(fetch.last) || neverResolved || fetch.attempts >= kMaxFetchAttempts) {
      // A final answer that stored a body, a 404 page for instance, is not a failure. A passing
      // failure that ran out of attempts, or a body that was never stored, is.
      fetch.failed = !fetch.last.stored || IsPassingFailure(fetch.last);
      break;
    }
    // attempts + 1 is the attempt about to be made. After the second failure, for example, the
    // wait before attempt 3 is 4 s times the pace.
    if (!WaitUnlessStopped(RetryWait(fetch.last, fetch.attempts + 1, pace), settings.cancel)) {
      fetch.cancelled = true;
      break;
    }
  }
  // Removing the target keeps a partial or error body from being read as a page later. The
  // error_code overload does not throw when the file is absent.
  if (fetch.failed || fetch.cancelled) {
    std::error_code ec;
    std::filesystem::remove(PathFromUtf8(targetPath), ec);
  }
  return fetch;
}

}  // namespace mv
