// One GET of a directory page into a local file, on WinINet: the agent of the rotation, the
// fixed header block, INTERNET_FLAG_RELOAD, time-outs set through InternetSetOption, and a
// cancel that closes the root handle under a transfer in progress. A session keeps one root
// handle (the system's proxy settings, kept-alive connections) for a whole job or rebuild. A
// system proxy is used with this machine's own addresses added to its bypass list, and those
// addresses are asked on a handle that goes directly.
#include <windows.h>
// After windows.h, which it needs.
#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/download_page.h"
#include "net/proxy_choice.h"
#include "net/request_headers.h"
#include "platform/wide_text_win.h"

namespace mv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kReadBlock = 1000;

// The root handle of one call or of a session, closed once: by its owner when it ends, or by the
// canceller while a transfer still runs (WinINet then fails the blocked call at once).
class RootHandle {
 public:
  // `proxyList` and `bypass`: the system proxy the handle uses, empty when it goes directly.
  // `thisMachine`: a handle that goes directly, opened for this machine's own addresses.
  RootHandle(HINTERNET h, std::string proxyList, std::string bypass, bool thisMachine)
      : proxyList(std::move(proxyList)),
        bypass(std::move(bypass)),
        thisMachine(thisMachine),
        h_(h) {}
  const std::string proxyList;
  const std::string bypass;
  const bool thisMachine;
  ~RootHandle() { Close(); }
  RootHandle(const RootHandle&) = delete;
  RootHandle& operator=(const RootHandle&) = delete;
  HINTERNET get() const { return h_; }
  void Close() {
    std::lock_guard<std::mutex> lock(m_);
    if (h_) {
      InternetCloseHandle(h_);
      h_ = nullptr;
      closedEarly_ = inTransfer_;
    }
  }
  // A transfer on this handle begins (a session's handle serves one after another).
  void TransferBegins() {
    std::lock_guard<std::mutex> lock(m_);
    inTransfer_ = true;
    closedEarly_ = false;
  }
  void TransferDone() {
    std::lock_guard<std::mutex> lock(m_);
    inTransfer_ = false;
  }
  // True when the canceller closed the handle before the transfer was over.
  bool ClosedEarly() {
    std::lock_guard<std::mutex> lock(m_);
    return closedEarly_;
  }

 private:
  std::mutex m_;
  HINTERNET h_;
  bool inTransfer_ = true;
  bool closedEarly_ = false;
};

// One thread for the whole process that looks at the stop flags of the transfers in progress
// every 50 ms and closes the root handle of a transfer whose flag is set. (A thread per
// transfer would cost more than a small page takes.)
class Canceller {
 public:
  struct Watch {
    const StopFlag* cancel;
    RootHandle* root;
  };

  static Canceller& Instance() {
    static Canceller instance;
    return instance;
  }

  std::list<Watch>::iterator Add(const StopFlag* cancel, RootHandle* root) {
    std::lock_guard<std::mutex> lock(m_);
    if (!thread_.joinable())
      thread_ = std::thread([this] { Run(); });
    auto it = watches_.insert(watches_.end(), Watch{cancel, root});
    cv_.notify_all();
    return it;
  }

  void Remove(std::list<Watch>::iterator it) {
    std::lock_guard<std::mutex> lock(m_);
    watches_.erase(it);
  }

  ~Canceller() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable())
      thread_.join();
  }

 private:
  Canceller() = default;

  void Run() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
      if (watches_.empty()) {
        cv_.wait(lock);
        continue;
      }
      for (Watch& w : watches_) {
        if (w.cancel->IsSet())
          w.root->Close();
      }
      cv_.wait_for(lock, std::chrono::milliseconds(50));
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::list<Watch> watches_;
  bool stop_ = false;
  std::thread thread_;
};

// Watches `cancel` (when not null) for as long as it lives.
class CancelWatch {
 public:
  CancelWatch(const StopFlag* cancel, RootHandle& root) : active_(cancel != nullptr) {
    if (active_)
      it_ = Canceller::Instance().Add(cancel, &root);
  }
  ~CancelWatch() {
    if (active_)
      Canceller::Instance().Remove(it_);
  }
  CancelWatch(const CancelWatch&) = delete;
  CancelWatch& operator=(const CancelWatch&) = delete;

 private:
  bool active_;
  std::list<Canceller::Watch>::iterator it_;
};

struct UrlCloser {
  void operator()(void* h) const { InternetCloseHandle(static_cast<HINTERNET>(h)); }
};

struct FileCloser {
  void operator()(void* h) const { CloseHandle(static_cast<HANDLE>(h)); }
};

void SetTimeout(HINTERNET h, DWORD option, long ms) {
  DWORD value = ms > 0 ? static_cast<DWORD>(ms) : 1;
  InternetSetOptionW(h, option, &value, sizeof value);
}

// A response header as text; empty when the response has none.
std::wstring QueryHeader(HINTERNET request, DWORD which) {
  wchar_t buf[256];
  DWORD size = sizeof buf;
  DWORD index = 0;
  if (!HttpQueryInfoW(request, which, buf, &size, &index))
    return {};
  return std::wstring(buf, size / sizeof(wchar_t));
}

// The failure WinINet reported with `error`, in this system's terms. `answered`: a response had
// begun (a time-out is then a stall, not a connect time-out).
void Classify(DWORD error, bool answered, bool cancelled, FetchResult& r) {
  if (cancelled) {
    SetFetchFailure(r, FetchFailure::kCancelled);
    return;
  }
  // Through a proxy, the name WinINet resolves and the connection it makes are the proxy's.
  switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      SetConnectFailure(r, FetchFailure::kNameNotResolved);
      return;
    case ERROR_INTERNET_CANNOT_CONNECT:
      // WinINet does not tell a refused connection from an unreachable host.
      SetConnectFailure(r, FetchFailure::kNoConnection);
      return;
    case ERROR_INTERNET_TIMEOUT:
      SetFetchFailure(r, answered ? FetchFailure::kStallTimeout : FetchFailure::kConnectTimeout);
      return;
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_CONNECTION_ABORTED:
      SetFetchFailure(r, answered ? FetchFailure::kBodyCutShort : FetchFailure::kConnectionReset);
      return;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      SetFetchFailure(r, FetchFailure::kConnectionReset, "Connection closed without an answer");
      return;
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_INVALID_CERT:
      SetFetchFailure(r, FetchFailure::kTlsCertificate);
      return;
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
      SetFetchFailure(r, FetchFailure::kTls);
      return;
    case ERROR_HTTP_REDIRECT_FAILED:
      SetFetchFailure(r, FetchFailure::kOther, "Redirect failed");
      return;
    default:
      SetFetchFailure(r, FetchFailure::kOther, "WinINet error " + std::to_string(error));
      return;
  }
}

// This machine's own addresses, added to a system proxy's bypass list: a proxy elsewhere could
// not reach them. "<local>" is every name without a dot.
constexpr char kThisMachineBypass[] = "<local>;localhost;127.*;[::1]";

// INTERNET_PROXY_INFO as the wide query fills it.
struct ProxyInfoW {
  DWORD dwAccessType;
  LPCWSTR lpszProxy;
  LPCWSTR lpszProxyBypass;
};

// The named proxy of a preconfigured handle (the system's settings) and its bypass list; false
// when the handle goes directly or finds its proxy on its own (automatic configuration).
bool NamedSystemProxy(HINTERNET h, std::string& proxyList, std::string& bypass) {
  DWORD size = 0;
  InternetQueryOptionW(h, INTERNET_OPTION_PROXY, nullptr, &size);
  if (size < sizeof(ProxyInfoW))
    return false;
  std::vector<unsigned char> buffer(size);
  if (!InternetQueryOptionW(h, INTERNET_OPTION_PROXY, buffer.data(), &size))
    return false;
  const auto* info = reinterpret_cast<const ProxyInfoW*>(buffer.data());
  if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY || !info->lpszProxy || !*info->lpszProxy)
    return false;
  proxyList = Utf8FromWide(info->lpszProxy);
  bypass = info->lpszProxyBypass ? Utf8FromWide(info->lpszProxyBypass) : std::string();
  return true;
}

// A root handle on the system's proxy settings, with the time-outs of `settings`. A named system
// proxy is taken over with this machine's addresses added to its bypass list. For this machine's
// own addresses (`thisMachine`) a handle that always goes directly, whatever the bypass list's
// patterns are made of by the WinINet at hand.
std::unique_ptr<RootHandle> OpenRoot(const char* agent, const FetchSettings& settings,
                                     bool thisMachine) {
  HINTERNET h =
      InternetOpenA(agent, thisMachine ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PRECONFIG,
                    nullptr, nullptr, 0);
  if (!h)
    return nullptr;
  std::string proxyList;
  std::string bypass;
  if (!thisMachine && NamedSystemProxy(h, proxyList, bypass)) {
    bypass += bypass.empty() ? kThisMachineBypass : std::string(";") + kThisMachineBypass;
    HINTERNET own =
        InternetOpenA(agent, INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), bypass.c_str(), 0);
    if (own) {
      InternetCloseHandle(h);
      h = own;
    } else {
      proxyList.clear();  // kept on the system's handle: the proxy is then not named
      bypass.clear();
    }
  }
  // A connection that is not made in time fails; so does a response or a body that stalls.
  SetTimeout(h, INTERNET_OPTION_CONNECT_TIMEOUT, settings.connectTimeoutMs);
  SetTimeout(h, INTERNET_OPTION_SEND_TIMEOUT, settings.stallTimeoutMs);
  SetTimeout(h, INTERNET_OPTION_RECEIVE_TIMEOUT, settings.stallTimeoutMs);
  return std::make_unique<RootHandle>(h, std::move(proxyList), std::move(bypass), thisMachine);
}

// The proxy `url` goes through on `root`, as messages name it; empty when it goes directly.
std::string ProxyOfRequest(const RootHandle& root, const std::string& url) {
  if (root.proxyList.empty())
    return {};
  const std::string host = UrlHostName(url);
  if (MatchesProxyBypass(host, root.bypass))
    return {};
  const std::size_t sep = url.find("://");
  return ProxyDisplayName(SystemProxyFor(root.proxyList, url.substr(0, sep)));
}

}  // namespace

// The session's root handle: its requests share WinINet's kept-alive connections. Replaced
// when a cancel closed it, and for a request that asks for a new connection.
struct FetchSession::Handles {
  std::unique_ptr<RootHandle> root;
};

FetchSession::FetchSession() : handles_(std::make_unique<Handles>()) {}

FetchSession::~FetchSession() = default;

FetchResult DownloadPage(const std::string& url, const std::string& targetPath,
                         const FetchSettings& settings) {
  const Clock::time_point started = Clock::now();
  FetchResult result;
  const auto finish = [&]() -> FetchResult& {
    result.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    return result;
  };

  const char* agent = kUserAgents[NextUserAgentIndex()];
  std::string headers;
  for (const std::string& line : RequestHeaderLines(url, settings.site1Host))
    headers += line + "\r\n";

  // The session's root handle (a new one when it has none, a cancel closed it, or a new
  // connection is asked for), or one of this call's own.
  std::unique_ptr<RootHandle> own;
  std::unique_ptr<RootHandle>* slot = settings.session ? &settings.session->handles().root : &own;
  const bool thisMachine = IsThisMachine(UrlHostName(url));
  if (!*slot || !(*slot)->get() || settings.freshConnection ||
      (*slot)->thisMachine != thisMachine) {
    slot->reset();
    *slot = OpenRoot(agent, settings, thisMachine);
    if (!*slot) {
      Classify(GetLastError(), false, false, result);
      return finish();
    }
  }
  // The agent of the rotation goes with every request, also on a session's handle (a handle
  // that does not take a new agent is replaced by one opened with it).
  const std::wstring wideAgent = WideFromUtf8(agent);
  if (!InternetSetOptionW((*slot)->get(), INTERNET_OPTION_USER_AGENT,
                          const_cast<wchar_t*>(wideAgent.c_str()),
                          static_cast<DWORD>(wideAgent.size()))) {
    slot->reset();
    *slot = OpenRoot(agent, settings, thisMachine);
    if (!*slot) {
      Classify(GetLastError(), false, false, result);
      return finish();
    }
  }
  RootHandle& root = **slot;
  result.proxy = ProxyOfRequest(root, url);
  root.TransferBegins();
  const CancelWatch watch(settings.cancel, root);
  const auto cancelled = [&] {
    return root.ClosedEarly() || (settings.cancel && settings.cancel->IsSet());
  };

  // The URL goes as it is. WinINet follows redirects and checks certificates by default.
  std::unique_ptr<void, UrlCloser> request(
      InternetOpenUrlA(root.get(), url.c_str(), headers.c_str(), static_cast<DWORD>(headers.size()),
                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION, 0));
  if (!request) {
    Classify(GetLastError(), false, cancelled(), result);
    return finish();  // the target is untouched
  }
  result.httpStatus =
      std::wcstol(QueryHeader(request.get(), HTTP_QUERY_STATUS_CODE).c_str(), nullptr, 10);
  const std::wstring retryAfter = QueryHeader(request.get(), HTTP_QUERY_RETRY_AFTER);
  if (!retryAfter.empty())
    result.retryAfterSeconds = RetryAfterSeconds("Retry-After: " + Utf8FromWide(retryAfter));
  if (result.httpStatus == HTTP_STATUS_PROXY_AUTH_REQ) {
    // The proxy wants a user name and password: its answer is never read as a page.
    root.TransferDone();
    SetFetchFailure(result, FetchFailure::kProxyAuth);
    return finish();
  }
  const std::wstring length = QueryHeader(request.get(), HTTP_QUERY_CONTENT_LENGTH);
  const long long expected = length.empty() ? -1 : std::wcstoll(length.c_str(), nullptr, 10);

  // The target is created (truncated) only now that a response has started; one that cannot
  // be created still has its body read to the end, and discarded.
  std::unique_ptr<void, FileCloser> file;
  HANDLE h = CreateFileW(WideFromUtf8(targetPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool created = h != INVALID_HANDLE_VALUE;
  if (created)
    file.reset(h);

  char buffer[kReadBlock];
  bool writeFailed = false;
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.get(), buffer, kReadBlock, &got)) {
      // A failed read ends the transfer; what was written stays, the result says why.
      Classify(GetLastError(), true, cancelled(), result);
      return finish();
    }
    if (got == 0)
      break;
    result.bytes += got;
    if (!created || writeFailed)
      continue;
    DWORD written = 0;
    if (!WriteFile(file.get(), buffer, got, &written, nullptr) || written != got)
      writeFailed = true;
  }
  root.TransferDone();
  if (!created || writeFailed) {
    SetFetchFailure(result, FetchFailure::kLocalFile);
    return finish();
  }
  // A body that ends before its announced length was cut short.
  if (expected >= 0 && result.bytes < expected) {
    SetFetchFailure(result, FetchFailure::kBodyCutShort);
    return finish();
  }
  result.stored = true;
  if (result.httpStatus >= 400) {
    SetFetchFailure(result, FetchFailure::kHttpStatus);
  } else {
    result.kind = FetchFailure::kNone;
  }
  return finish();
}

}  // namespace mv
