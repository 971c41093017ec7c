// The English words of each kind of failed request, the same for both downloads.
#include "net/download_page.h"

#include <utility>

namespace mv {

namespace {

std::string UsualWords(FetchFailure kind, long httpStatus) {
  switch (kind) {
    case FetchFailure::kNone:
      return {};
    case FetchFailure::kConnectionRefused:
      return "Connection refused";
    case FetchFailure::kConnectionReset:
      return "Connection reset";
    case FetchFailure::kNoConnection:
      return "Could not connect";
    case FetchFailure::kNameNotResolved:
      return "Could not resolve host";
    case FetchFailure::kConnectTimeout:
      return "Connection timed out";
    case FetchFailure::kStallTimeout:
      return "Transfer stalled";
    case FetchFailure::kBodyCutShort:
      return "Body cut short";
    case FetchFailure::kTlsCertificate:
      return "TLS certificate could not be verified";
    case FetchFailure::kTls:
      return "TLS connection failed";
    case FetchFailure::kHttpStatus:
      return "HTTP " + std::to_string(httpStatus);
    case FetchFailure::kCancelled:
      return "Cancelled";
    case FetchFailure::kLocalFile:
      return "Cannot write the page file";
    case FetchFailure::kOther:
      break;
  }
  return "Request failed";
}

}  // namespace

void SetFetchFailure(FetchResult& r, FetchFailure kind, std::string cause) {
  r.kind = kind;
  r.cause = cause.empty() ? UsualWords(kind, r.httpStatus) : std::move(cause);
}

}  // namespace mv
