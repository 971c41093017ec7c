// The English words of each kind of failed request, the same for both downloads.
#include "net/download_page.h"

#include <utility>

namespace mv {

namespace {

// The default English cause for each kind, used only when the caller passes no cause of its own.
// kOther, and any kind not listed, gives "Request failed".
std::string UsualWords(FetchFailure kind, long httpStatus, const std::string& proxy) {
  // Proxy messages name the proxy when the result has one: with proxy P, a refusal reads "the
  // proxy P refused the connection".
  const std::string theProxy = proxy.empty() ? std::string("the proxy") : "the proxy " + proxy;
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
    case FetchFailure::kProxyRefused:
      return theProxy + " refused the connection";
    case FetchFailure::kProxyUnreachable:
      return theProxy + " could not be reached";
    case FetchFailure::kProxyNotResolved:
      return theProxy + " could not be found (its host name does not resolve)";
    case FetchFailure::kProxyAuth:
      return theProxy + " asks for a user name and password (407)";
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

// True for the three kinds SetConnectFailure produces when a proxy stood between the request and
// the site, and for the proxy's 407 answer.
bool IsProxyFailure(FetchFailure kind) {
  return kind == FetchFailure::kProxyRefused || kind == FetchFailure::kProxyUnreachable ||
         kind == FetchFailure::kProxyNotResolved || kind == FetchFailure::kProxyAuth;
}

// The words are built from r.httpStatus and r.proxy as they are at this call, so both must be
// filled in before it. A kHttpStatus failure set earlier would carry a stale number.
void SetFetchFailure(FetchResult& r, FetchFailure kind, std::string cause) {
  r.kind = kind;
  r.cause = cause.empty() ? UsualWords(kind, r.httpStatus, r.proxy) : std::move(cause);
}

// Through a proxy, the name lookup and the connection were the proxy's, so a connect-stage kind
// becomes its proxy counterpart. In that case the caller's cause text is dropped and the usual
// proxy words are used.
void SetConnectFailure(FetchResult& r, FetchFailure direct, std::string cause) {
  if (r.proxy.empty()) {
    SetFetchFailure(r, direct, std::move(cause));
    return;
  }
  switch (direct) {
    case FetchFailure::kNameNotResolved:
      SetFetchFailure(r, FetchFailure::kProxyNotResolved);
      return;
    case FetchFailure::kConnectionRefused:
      SetFetchFailure(r, FetchFailure::kProxyRefused);
      return;
    // kNoConnection, kConnectTimeout and any other direct kind all become kProxyUnreachable.
    default:
      SetFetchFailure(r, FetchFailure::kProxyUnreachable);
      return;
  }
}

}  // namespace mv
