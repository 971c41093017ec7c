#include "net/fetch_retry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "net/paced_duration.h"
#include "platform/file_path.h"
#include "platform/stop_wait.h"

namespace mv {

bool IsPassingFailure(const FetchResult& attempt) {
  switch (attempt.kind) {
    case FetchFailure::kConnectionRefused:
    case FetchFailure::kConnectionReset:
    case FetchFailure::kNoConnection:
    case FetchFailure::kNameNotResolved:
    case FetchFailure::kConnectTimeout:
    case FetchFailure::kStallTimeout:
    case FetchFailure::kBodyCutShort:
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

std::chrono::milliseconds RetryWait(const FetchResult& failed, int nextAttempt, double pace) {
  using std::chrono::milliseconds;
  const bool mayAskToWait = failed.kind == FetchFailure::kHttpStatus &&
                            (failed.httpStatus == 429 || failed.httpStatus == 503);
  if (mayAskToWait && failed.retryAfterSeconds >= 0) {
    return milliseconds(1000LL * std::min(failed.retryAfterSeconds, kMaxRetryAfterSeconds));
  }
  if (nextAttempt < 2)
    return milliseconds(0);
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
  for (;;) {
    fetch.last = download(url, targetPath, fetch.attempts == 0 ? settings : retrySettings);
    ++fetch.attempts;
    if (onAttempt)
      onAttempt(url, fetch.last, fetch.attempts);
    if (fetch.last.kind == FetchFailure::kCancelled) {
      fetch.cancelled = true;
      break;
    }
    if (!IsPassingFailure(fetch.last) || fetch.attempts >= kMaxFetchAttempts) {
      fetch.failed = !fetch.last.stored || IsPassingFailure(fetch.last);
      break;
    }
    if (!WaitUnlessStopped(RetryWait(fetch.last, fetch.attempts + 1, pace), settings.cancel)) {
      fetch.cancelled = true;
      break;
    }
  }
  if (fetch.failed || fetch.cancelled) {
    std::error_code ec;
    std::filesystem::remove(PathFromUtf8(targetPath), ec);
  }
  return fetch;
}

}  // namespace mv
