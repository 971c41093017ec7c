// One GET of a directory page into a local file, on WinINet: the agent of the rotation, the
// fixed header block, INTERNET_FLAG_RELOAD, time-outs set through InternetSetOption, and a
// cancel that closes the root handle under a transfer in progress.
#include <windows.h>
// After windows.h, which it needs.
#include <wininet.h>

#include <condition_variable>
#include <cwchar>
#include <memory>
#include <mutex>
#include <thread>

#include "common/download_page.h"
#include "common/request_headers.h"
#include "common/wide_text_win.h"

namespace mv {

namespace {

constexpr DWORD kReadBlock = 1000;

// Closes the root handle once: from the transfer when it ends, or from the cancel watcher while
// the transfer still runs (WinINet then fails the blocked call at once).
class RootHandle {
 public:
  explicit RootHandle(HINTERNET h) : h_(h) {}
  ~RootHandle() { Close(); }
  RootHandle(const RootHandle&) = delete;
  RootHandle& operator=(const RootHandle&) = delete;
  HINTERNET get() const { return h_; }
  void Close() {
    std::lock_guard<std::mutex> lock(m_);
    if (h_) {
      InternetCloseHandle(h_);
      h_ = nullptr;
    }
  }

 private:
  std::mutex m_;
  HINTERNET h_;
};

// Watches the job's cancel flag while a transfer runs and closes the root handle when it is
// set. Without a flag nothing is started.
class CancelWatcher {
 public:
  CancelWatcher(const std::atomic<bool>* cancel, RootHandle& root) {
    if (!cancel)
      return;
    thread_ = std::thread([this, cancel, &root] {
      std::unique_lock<std::mutex> lock(m_);
      while (!done_) {
        if (cancel->load()) {
          root.Close();
          return;
        }
        cv_.wait_for(lock, std::chrono::milliseconds(50));
      }
    });
  }
  ~CancelWatcher() {
    if (!thread_.joinable())
      return;
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  CancelWatcher(const CancelWatcher&) = delete;
  CancelWatcher& operator=(const CancelWatcher&) = delete;

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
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

// The Content-Length of the response, or -1 when it sent none.
long long ContentLength(HINTERNET url) {
  wchar_t buf[32];
  DWORD size = sizeof buf;
  DWORD index = 0;
  if (!HttpQueryInfoW(url, HTTP_QUERY_CONTENT_LENGTH, buf, &size, &index))
    return -1;
  return std::wcstoll(buf, nullptr, 10);
}

}  // namespace

bool DownloadPage(const std::string& url, const std::string& targetPath,
                  const FetchSettings& settings) {
  const char* agent = kUserAgents[NextUserAgentIndex()];
  std::string headers;
  for (const std::string& line : RequestHeaderLines(url, settings.site1Host))
    headers += line + "\r\n";

  // A direct connection: the system's proxy settings are not used.
  RootHandle root(InternetOpenA(agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!root.get())
    return false;
  // A connection that is not made in time fails; so does a response or a body that stalls.
  SetTimeout(root.get(), INTERNET_OPTION_CONNECT_TIMEOUT, settings.connectTimeoutMs);
  SetTimeout(root.get(), INTERNET_OPTION_SEND_TIMEOUT, settings.stallTimeoutMs);
  SetTimeout(root.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, settings.stallTimeoutMs);
  CancelWatcher watcher(settings.cancel, root);

  // The URL goes as it is. WinINet follows redirects and checks certificates by default.
  std::unique_ptr<void, UrlCloser> request(
      InternetOpenUrlA(root.get(), url.c_str(), headers.c_str(), static_cast<DWORD>(headers.size()),
                       INTERNET_FLAG_RELOAD, 0));
  if (!request)
    return false;  // the target is untouched
  const long long expected = ContentLength(request.get());

  // The target is created (truncated) only now that a response has started.
  std::unique_ptr<void, FileCloser> file;
  HANDLE h = CreateFileW(WideFromUtf8(targetPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool created = h != INVALID_HANDLE_VALUE;
  if (created)
    file.reset(h);

  char buffer[kReadBlock];
  long long received = 0;
  bool writeFailed = false;
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.get(), buffer, kReadBlock, &got))
      return false;  // a failed read ends the transfer; what was written stays
    if (got == 0)
      break;
    received += got;
    if (!created)
      continue;  // read on to the end and discard
    DWORD written = 0;
    if (!WriteFile(file.get(), buffer, got, &written, nullptr) || written != got) {
      writeFailed = true;
      break;
    }
  }
  // A body that ends before its announced length was cut short.
  const bool complete = expected < 0 || received == expected;
  return created && !writeFailed && complete;
}

}  // namespace mv
