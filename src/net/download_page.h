// Fetching one URL into a local file with the fixed request headers of the directory sites.
#pragma once

#include <cstdint>
#include <string>

#include "net/fetch_session.h"
#include "platform/stop_flag.h"

namespace mv {

// The five user agents, in the order the generator indexes them (0..4).
extern const char* const kUserAgents[5];

// Advances the process-wide agent generator (state starts at 0, never reseeded) and returns the
// 0-based index of the agent to send: s = s * 134775813 + 1 (mod 2^32), index = 5 * s / 2^32.
int NextUserAgentIndex();

// Restarts the generator at 0, as at program start. For tests only.
void ResetUserAgentGeneratorForTest();

// The site-1 domain that marks a URL as a site-1 URL: the host name of `site1Host` without its
// port and without its leading label ("www.host.example:8443" -> "host.example"); the whole name
// when it has no dot; empty when `site1Host` is empty.
std::string Site1Domain(const std::string& site1Host);

struct FetchSettings {
  // Host of site 1 with its port, if any ("host.example", "127.0.0.1:8081"). The Referer line
  // is sent when the URL contains the site-1 domain: this host's name without its leading label
  // (the whole name when it has no dot). Empty: no URL gets a Referer.
  std::string site1Host;
  // Set from another thread to abort a transfer in progress; may be null.
  const StopFlag* cancel = nullptr;
  // A connection that is not established in this time fails.
  long connectTimeoutMs = 15000;
  // A transfer that receives nothing for this long fails.
  long stallTimeoutMs = 30000;
  // A CA certificate file (PEM, UTF-8 path) trusted beside the system's, for a proxy that
  // re-signs TLS with its own CA. Empty: the system's CAs only.
  std::string caFile;
  // The job's or rebuild's connections: a download reuses the session's kept-alive connection
  // to the site when there is one. Null: a connection of its own, closed when it ends.
  FetchSession* session = nullptr;
  // Open a new connection even when the session has one to the site (a retry after a failure
  // that may pass does not trust the connection it failed on).
  bool freshConnection = false;
};

// What one request gave. `kind` says why an attempt did not deliver a page, in terms that do not
// depend on the transfer library; `cause` says it in English words for the command line.
enum class FetchFailure {
  kNone,               // a response arrived and its body was stored in full
  kConnectionRefused,  // nothing listens at the address
  kConnectionReset,    // the connection was closed or reset without a (whole) answer
  kNoConnection,       // no connection for another reason (network or host unreachable)
  kNameNotResolved,    // the host name could not be resolved
  kConnectTimeout,     // no connection within the connect time-out
  kStallTimeout,       // nothing arrived for the stall time-out
  kBodyCutShort,       // the connection ended before the whole body arrived
  kTlsCertificate,     // the server's certificate could not be verified
  kTls,                // another TLS failure (handshake, protocol)
  kHttpStatus,         // an answer with status 400 or above (its body is stored)
  kProxyRefused,       // the proxy refused the connection
  kProxyUnreachable,   // no connection to the proxy for another reason
  kProxyNotResolved,   // the proxy's host name could not be resolved
  kProxyAuth,          // the proxy asks for a user name and password (407): no page
  kCancelled,          // the stop flag ended the transfer
  kLocalFile,          // the target file could not be created or written
  kOther,              // anything else (too many redirects, a refused scheme, ...)
};

struct FetchResult {
  // A response arrived and its body is stored in full in the target (also for kHttpStatus).
  bool stored = false;
  // The status of the last response (after redirects); 0 when none arrived.
  long httpStatus = 0;
  FetchFailure kind = FetchFailure::kOther;
  // The proxy the request went to, as messages name it ("proxy.example:3128"); empty when the
  // request went directly to the site.
  std::string proxy;
  // The failure in English words ("HTTP 503", "Connection refused", "Could not resolve host",
  // "the proxy proxy.example:3128 refused the connection"); empty when kind is kNone.
  std::string cause;
  // A Retry-After of N seconds on the last response; -1 when there was none or not in seconds.
  int retryAfterSeconds = -1;
  // Body bytes received and the time the request took.
  long long bytes = 0;
  long long milliseconds = 0;
};

// True for a failure at the proxy rather than at the site.
bool IsProxyFailure(FetchFailure kind);

// Marks `r` as failed with `kind`, in the kind's usual English words ("Transfer stalled",
// "HTTP 503" from r.httpStatus, the proxy named from r.proxy, ...) unless `cause` names this
// failure more closely.
void SetFetchFailure(FetchResult& r, FetchFailure kind, std::string cause = {});

// Sets a failure to resolve or reach the host (kNameNotResolved, kConnectionRefused,
// kNoConnection). Through a proxy (r.proxy set) the name and the connection that failed are the
// proxy's: the failure is then the proxy's (kProxyNotResolved, kProxyRefused, kProxyUnreachable),
// without `cause`.
void SetConnectFailure(FetchResult& r, FetchFailure direct, std::string cause = {});

// Performs one GET of `url` (absolute http:// or https:// URL, passed unchanged) and stores the
// body byte for byte in `targetPath`. The target is created (truncated) only once the response
// has started; when the URL cannot be opened it is left exactly as it was. An HTTP error status
// still stores its body, except a proxy's 407, which is never a page. This machine's addresses
// are asked directly, other hosts through the proxy of the settings (proxy_choice.h). Nothing is
// reported to the user; the result says what happened.
FetchResult DownloadPage(const std::string& url, const std::string& targetPath,
                         const FetchSettings& settings = {});

}  // namespace mv
