// One GET of a directory page into a local file, on the libcurl easy interface.
#include "net/download_page.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "net/proxy_choice.h"
#include "net/request_headers.h"

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where one transfer stands: the target file (opened when the first body bytes arrive), what
// went wrong with it, and when data last arrived (for the stall time-out).
struct Transfer {
  const std::string* path = nullptr;
  int fd = -1;
  bool opened = false;        // the target has been created or truncated
  bool createFailed = false;  // the target could not be created: the body is discarded
  bool writeFailed = false;   // a write to the target failed: the transfer is ended
  bool stalled = false;       // the stall time-out ended the transfer
  int retryAfter = -1;        // Retry-After of the current response, in seconds
  long status = 0;            // the status of the current response
  const StopFlag* cancel = nullptr;
  Clock::duration stallLimit{};
  Clock::time_point lastData{};
  curl_off_t lastReceived = 0;

  void OpenTarget() {
    opened = true;
    fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
      createFailed = true;
  }

  ~Transfer() {
    if (fd >= 0)
      ::close(fd);
  }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Body data: stored block by block as it arrives, so memory does not grow with the page.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  t.lastData = Clock::now();
  if (t.status == 407)
    return bytes;  // a proxy's answer, not a page: the target is left as it was
  if (!t.opened)
    t.OpenTarget();
  if (t.createFailed)
    return bytes;  // read on to the end and discard
  if (!WriteAll(t.fd, data, bytes)) {
    t.writeFailed = true;
    return 0;  // anything short of `bytes` ends the transfer
  }
  return bytes;
}

// Called regularly during the transfer: ends it when the job is cancelled or when nothing has
// arrived for the stall time-out.
int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.cancel && t.cancel->IsSet())
    return 1;
  const Clock::time_point now = Clock::now();
  if (dlnow != t.lastReceived) {
    t.lastReceived = dlnow;
    t.lastData = now;
  }
  if (now - t.lastData > t.stallLimit) {
    t.stalled = true;
    return 1;
  }
  return 0;
}

// Response header lines: a status line starts a new response (after a redirect), so only the
// last response's Retry-After is kept.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.substr(0, 5) == "HTTP/") {
    t.retryAfter = -1;
    const std::size_t blank = line.find(' ');
    t.status = blank == std::string_view::npos
                   ? 0
                   : std::atol(std::string(line.substr(blank + 1, 3)).c_str());
  } else {
    const int seconds = RetryAfterSeconds(line);
    if (seconds >= 0)
      t.retryAfter = seconds;
  }
  return bytes;
}

// The failure of a transfer that libcurl ended with `rc`, in this system's terms.
void Classify(CURL* h, CURLcode rc, const Transfer& t, FetchResult& r) {
  long osErrno = 0;
  curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osErrno);
  long connectStatus = 0;
  curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
  if (connectStatus == 407) {
    SetFetchFailure(r, FetchFailure::kProxyAuth);
    return;
  }
  if (connectStatus >= 300) {
    // The proxy answered the tunnel request for the site with an error of its own.
    SetFetchFailure(r, FetchFailure::kNoConnection,
                    "the proxy " + r.proxy + " answered HTTP " + std::to_string(connectStatus) +
                        " for the site");
    return;
  }
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
      SetFetchFailure(r, FetchFailure::kNameNotResolved);
      return;
    case CURLE_COULDNT_RESOLVE_PROXY:
      SetFetchFailure(r, FetchFailure::kProxyNotResolved);
      return;
    case CURLE_COULDNT_CONNECT:
      if (osErrno == ECONNREFUSED) {
        SetConnectFailure(r, FetchFailure::kConnectionRefused);
      } else {
        SetConnectFailure(r, FetchFailure::kNoConnection,
                          osErrno == ENETUNREACH    ? "Network is unreachable"
                          : osErrno == EHOSTUNREACH ? "No route to host"
                                                    : "");
      }
      return;
    case CURLE_GOT_NOTHING:
      SetFetchFailure(r, FetchFailure::kConnectionReset, "Connection closed without an answer");
      return;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      SetFetchFailure(r, FetchFailure::kConnectionReset);
      return;
    case CURLE_OPERATION_TIMEDOUT:
      if (r.httpStatus == 0 && t.lastReceived == 0 && !t.opened) {
        SetFetchFailure(r, FetchFailure::kConnectTimeout);
      } else {
        SetFetchFailure(r, FetchFailure::kStallTimeout);
      }
      return;
    case CURLE_PARTIAL_FILE:
      SetFetchFailure(r, FetchFailure::kBodyCutShort);
      return;
    case CURLE_PEER_FAILED_VERIFICATION:
#if LIBCURL_VERSION_NUM < 0x073e00
    case CURLE_SSL_CACERT:
#endif
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      SetFetchFailure(r, FetchFailure::kTlsCertificate);
      return;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      SetFetchFailure(r, FetchFailure::kTls);
      return;
    case CURLE_ABORTED_BY_CALLBACK:
      if (t.stalled) {
        SetFetchFailure(r, FetchFailure::kStallTimeout);
      } else {
        SetFetchFailure(r, FetchFailure::kCancelled);
      }
      return;
    case CURLE_TOO_MANY_REDIRECTS:
      SetFetchFailure(r, FetchFailure::kOther, "Too many redirects");
      return;
    default:
      break;
  }
  if (t.createFailed || t.writeFailed) {
    SetFetchFailure(r, FetchFailure::kLocalFile);
    return;
  }
  SetFetchFailure(r, FetchFailure::kOther, curl_easy_strerror(rc));
}

struct EasyCloser {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListCloser {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The proxy exceptions for the hosts a redirect leads to: those of the environment (no_proxy,
// as libcurl reads it), and the machine's own addresses, which a proxy elsewhere could not reach.
std::string NoProxyList() {
  const char* env = std::getenv("no_proxy");
  if (!env || !*env)
    env = std::getenv("NO_PROXY");
  std::string list = env ? env : "";
  if (!list.empty())
    list += ",";
  return list + "localhost,127.0.0.0/8,::1";
}

// Appends a line to a header list, keeping the list when the append fails.
bool AddHeader(std::unique_ptr<curl_slist, ListCloser>& list, const std::string& line) {
  curl_slist* next = curl_slist_append(list.get(), line.c_str());
  if (!next)
    return false;
  list.release();
  list.reset(next);
  return true;
}

}  // namespace

// The easy handle keeps the session's connections, TLS sessions and resolved host names across
// calls; its own internal multi handle keeps the certificate store built from the CA bundle.
struct FetchSession::Handles {
  std::unique_ptr<CURL, EasyCloser> easy;
};

FetchSession::FetchSession() : handles_(std::make_unique<Handles>()) {}

FetchSession::~FetchSession() = default;

FetchResult DownloadPage(const std::string& url, const std::string& targetPath,
                         const FetchSettings& settings) {
  const Clock::time_point started = Clock::now();
  FetchResult result;
  GlobalInitOnce();
  const char* agent = kUserAgents[NextUserAgentIndex()];

  std::unique_ptr<curl_slist, ListCloser> headers;
  for (const std::string& line : RequestHeaderLines(url, settings.site1Host)) {
    if (!AddHeader(headers, line)) {
      SetFetchFailure(result, FetchFailure::kOther, "Out of memory");
      return result;
    }
  }
  // An empty value removes the header curl would otherwise add on its own.
  if (!AddHeader(headers, "Expect:")) {
    SetFetchFailure(result, FetchFailure::kOther, "Out of memory");
    return result;
  }

  // The session's handle, reset before each call: every option is set again below, and what a
  // reset keeps is what the session is for (its connections, TLS sessions, host names and
  // certificate store; no cookie engine is ever started). Without a session, a handle of its own.
  std::unique_ptr<CURL, EasyCloser> own;
  CURL* h = nullptr;
  if (settings.session) {
    auto& easy = settings.session->handles().easy;
    if (!easy)
      easy.reset(curl_easy_init());
    h = easy.get();
    if (h)
      curl_easy_reset(h);
  } else {
    own.reset(curl_easy_init());
    h = own.get();
  }
  if (!h) {
    SetFetchFailure(result, FetchFailure::kOther, "Cannot start a transfer");
    return result;
  }

  Transfer t;
  t.path = &targetPath;
  t.cancel = settings.cancel;
  t.stallLimit =
      std::chrono::milliseconds(settings.stallTimeoutMs > 0 ? settings.stallTimeoutMs : 1);
  t.lastData = Clock::now();

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // The proxy of the environment (https_proxy, http_proxy, all_proxy), except for the hosts of
  // no_proxy and for this machine, chosen here so that a failure can be told for what it is:
  // the proxy's or the site's. An empty proxy is a direct request. A user name and password in
  // the proxy's URL are used as libcurl uses them.
  const std::string proxy =
      EnvironmentProxy(url, [](const char* name) { return std::getenv(name); });
  if (!proxy.empty())
    result.proxy = ProxyDisplayName(proxy);
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  const std::string noProxy = NoProxyList();
  curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
  // The session's kept-alive connection to the site is used unless a new one is asked for; a
  // connection that the server has closed, or that failed, is replaced by libcurl on its own.
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, settings.freshConnection ? 1L : 0L);
  // Certificates are checked against the system's CAs, and the extra CA file when one is set.
  // Without one, the system's bundle alone: libcurl then builds its certificate store once and
  // keeps it with the handle, which it does only when no CA folder is set (the system build
  // names one by default). With one, the extra file and the system's CA folder, whose
  // certificates are read one by one as a chain needs them.
  if (settings.caFile.empty())
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  else
    curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Redirects are followed, a bounded number of times, to web addresses only.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  // A transfer that hangs ends: while connecting, and whenever nothing arrives for too long.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (settings.stallTimeoutMs + 999) / 1000));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);

  const CURLcode rc = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.httpStatus);
  if (rc == CURLE_OK && result.httpStatus == 407) {
    // The proxy wants a user name and password: its answer is never read as a page.
    result.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    SetFetchFailure(result, FetchFailure::kProxyAuth);
    return result;
  }
  if (rc == CURLE_OK && !t.opened)
    t.OpenTarget();  // an empty body still empties the target

  result.retryAfterSeconds = t.retryAfter;
  result.bytes = t.lastReceived;
  curl_off_t received = 0;
  if (curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK)
    result.bytes = received;
  result.milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  if (rc == CURLE_OK && !t.createFailed && !t.writeFailed) {
    result.stored = true;
    if (result.httpStatus >= 400) {
      SetFetchFailure(result, FetchFailure::kHttpStatus);
    } else {
      result.kind = FetchFailure::kNone;
    }
    return result;
  }
  if (rc == CURLE_OK || rc == CURLE_WRITE_ERROR) {
    if (t.createFailed || t.writeFailed) {
      SetFetchFailure(result, FetchFailure::kLocalFile);
      return result;
    }
  }
  Classify(h, rc, t, result);
  return result;
}

}  // namespace mv
