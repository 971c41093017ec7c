/*
 * Runs the two sample sites as HTTP or HTTPS servers in one process until SIGINT or SIGTERM. Each
 * SiteServer answers a GET by having the shared SiteRouter render the page. ChooseFault may then
 * pick a fault that replaces or distorts the answer, and one line per request goes to the shared
 * RequestLog. Both servers share one StopSignal, so a shutdown also ends the pauses of stalled
 * answers. RunServe loads the catalog, opens the log and binds both ports. It then starts one
 * listening thread per site, prints the addresses once both run, and waits for the stop signal.
 */
#include "sample-site/server.h"

#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "sample-site/city_catalog.h"
#include "sample-site/connection_abort.h"
#include "sample-site/page_chrome.h"
#include "sample-site/site_router.h"

namespace mv::sample {

namespace {

const char* const kHtml = "text/html; charset=UTF-8";

// Set once when the server is asked to end; pauses of stalled answers wait on it.
class StopSignal {
 public:
  // The flag is set under the lock before the notification, so a waiter that checks it after the
  // notification still sees it.
  void Set() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    cv_.notify_all();
  }
  // Waits `seconds` or until the stop; true when the wait ran to its end.
  bool WaitFor(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for with a predicate returns the predicate's value, so the negation is true only on a
    // timeout. Once stopped, every later wait returns false at once.
    return !cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopped_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
};

// One line per request: site, method, path with query, status, and the fault when there is one.
class RequestLog {
 public:
  bool Open(const std::string& path) {
    // An empty path means no log: Open succeeds and each Write returns without output.
    if (path.empty())
      return true;
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
  }
  ~RequestLog() {
    if (file_)
      std::fclose(file_);
  }
  void Write(const char* site, const std::string& method, const std::string& target,
             const std::string& status, Fault fault) {
    if (!file_)
      return;
    // Handlers of both servers write from many threads. The lock keeps each line whole, and the
    // flush makes every line visible while the server still runs.
    std::lock_guard<std::mutex> lock(mutex_);
    // Example line: "site1 GET /search?p=1 200". A fault adds a blank and its name after the
    // status.
    std::fprintf(file_, "%s %s %s %s%s%s\n", site, method.c_str(), target.c_str(), status.c_str(),
                 fault == Fault::kNone ? "" : " ", FaultName(fault));
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
  std::mutex mutex_;
};

// The page padded with a comment before its "</html>" to `totalBytes`, produced piece by piece.
class PaddedBody {
 public:
  PaddedBody(const std::string& page, std::size_t totalBytes) {
    // The padding goes before the last "</html>"; a page without one gets it at the end.
    std::size_t end = page.rfind("</html>");
    if (end == std::string::npos)
      end = page.size();
    head_ = page.substr(0, end) + "<!--\n";
    tail_ = "-->\n" + page.substr(end);
    const std::size_t fixed = head_.size() + tail_.size();
    // When the page alone already reaches totalBytes, no padding is added and Size() is the page
    // plus the comment marks. Example: totalBytes 1048576 with a 3000-byte head and a 20-byte tail
    // gives 1045556 bytes of padding.
    padding_ = totalBytes > fixed ? totalBytes - fixed : 0;
  }
  std::size_t Size() const { return head_.size() + padding_ + tail_.size(); }
  // Writes up to `most` bytes from `offset`.
  bool Write(std::size_t offset, std::size_t most, httplib::DataSink& sink) const {
    static const std::string kLine =
        "  cache-manifest 0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ "
        "0123456789 ....\n";
    std::string chunk;
    // Each call sends at most 64 KiB, so a large answer is produced in pieces and never held
    // whole.
    const std::size_t want = std::min<std::size_t>(most, 64 * 1024);
    while (chunk.size() < want && offset < Size()) {
      if (offset < head_.size()) {
        const std::size_t n = std::min(want - chunk.size(), head_.size() - offset);
        chunk.append(head_, offset, n);
        offset += n;
      } else if (offset < head_.size() + padding_) {
        const std::size_t inPad = offset - head_.size();
        // The padding repeats kLine. The position within the line follows from the offset alone,
        // so a call at any offset continues the pattern exactly.
        const std::size_t inLine = inPad % kLine.size();
        const std::size_t n =
            std::min({want - chunk.size(), kLine.size() - inLine, padding_ - inPad});
        chunk.append(kLine, inLine, n);
        offset += n;
      } else {
        const std::size_t inTail = offset - head_.size() - padding_;
        const std::size_t n = std::min(want - chunk.size(), tail_.size() - inTail);
        chunk.append(tail_, inTail, n);
        offset += n;
      }
    }
    return sink.write(chunk.data(), chunk.size());
  }

 private:
  std::string head_, tail_;
  std::size_t padding_ = 0;
};

class SiteServer {
 public:
  SiteServer(Site site, const SiteRouter& router, const ServeOptions& options, RequestLog& log,
             StopSignal& stop, const CityCatalog& catalog)
      : site_(site),
        router_(router),
        faults_(options.faults),
        log_(log),
        stop_(stop),
        catalog_(catalog),
        scheme_(options.tlsCert.empty() ? "http://" : "https://"),
        http_(options.tlsCert.empty() ? std::make_unique<httplib::Server>()
                                      : std::make_unique<httplib::SSLServer>(
                                            options.tlsCert.c_str(), options.tlsKey.c_str())) {
    // Connections kept alive as a common web server keeps them: up to 1000 requests, 75 s idle,
    // each answer sent at once (without the delay of small writes waiting for an
    // acknowledgement).
    http_->set_keep_alive_max_count(1000);
    http_->set_keep_alive_timeout(75);
    http_->set_tcp_nodelay(true);
    // Every path goes to Handle, and the router decides what the path shows.
    http_->Get(".*",
               [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    // The sites are read-only: other methods are refused, and logged like every request.
    const auto refuse = [this](const httplib::Request& req, httplib::Response& res) {
      // Refused requests advance the same counter as served ones, so they shift the request
      // numbers that ChooseFault sees.
      ++requests_;
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_content(ErrorPage(405), kHtml);
      log_.Write(Name(), req.method, req.target, "405", Fault::kNone);
    };
    http_->Post(".*", refuse);
    http_->Put(".*", refuse);
    http_->Patch(".*", refuse);
    http_->Delete(".*", refuse);
    http_->Options(".*", refuse);
  }

  // False when the certificate or its key could not be read.
  bool Valid() const { return http_->is_valid(); }
  // Binds to the address; returns the port, or -1.
  int Bind(const ListenAddress& address) {
    // Port 0 lets the system pick a free port, which bind_to_any_port returns.
    if (address.port == 0)
      return http_->bind_to_any_port(address.host);
    return http_->bind_to_port(address.host, address.port) ? address.port : -1;
  }
  void Listen() {
    http_->listen_after_bind();
    // This is set after listen_after_bind returns, so Started is true even when listening ended at
    // once, and RunServe's wait can still end.
    listenEnded_ = true;
  }
  // True once the server accepts connections or has already stopped doing so.
  bool Started() const { return http_->is_running() || listenEnded_; }
  void Stop() { http_->stop(); }

 private:
  const char* Name() const { return site_ == Site::kSite1 ? "site1" : "site2"; }

  std::string ErrorPage(int status) const {
    return site_ == Site::kSite1 ? Site1ErrorPage(status, catalog_) : Site2ErrorPage(status);
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    const std::uint64_t n = ++requests_;
    const Page page =
        router_.Render(site_, req.path, req.params, scheme_ + req.get_header_value("Host"));
    // The request number, whether the page is a list or detail page, and whether the query has r=1
    // are all passed to ChooseFault.
    const bool faultable = page.kind == PageKind::kList || page.kind == PageKind::kDetail;
    const bool redirected = req.has_param("r") && req.get_param_value("r") == "1";
    Fault fault;
    {
      std::lock_guard<std::mutex> lock(loopMutex_);
      // The set is keyed by the full target, path with query, and the mutex guards it because
      // handlers run on several threads. A target that once looped always loops, while other
      // targets get a fresh choice on each request.
      if (loopTargets_.count(req.target)) {
        fault = Fault::kRedirectLoop;  // once looping, always looping
      } else {
        fault = ChooseFault(faults_, n, faultable, redirected);
        if (fault == Fault::kRedirectLoop)
          loopTargets_.insert(req.target);
      }
    }
    // The logged status starts as the page's own and is replaced wherever the answer differs. A
    // reset logs "-" because no full answer is sent.
    std::string status = std::to_string(page.status);
    switch (fault) {
      case Fault::kNone:
        res.status = page.status;
        res.set_content(page.body, kHtml);
        break;
      case Fault::kRedirectLoop:
      case Fault::kRedirect: {
        const std::string location =
            fault == Fault::kRedirect ? RedirectTarget(req.target) : req.target;
        res.status = 302;
        res.set_header("Location", location);
        res.set_content("<html><body><a href=\"" + location + "\">moved</a></body></html>\n",
                        kHtml);
        status = "302";
        break;
      }
      case Fault::kReset:
        res.status = page.status;
        status = "-";
        if (!AbortConnection(req.local_addr, req.local_port, req.remote_addr, req.remote_port)) {
          // The connection could not be found: end the answer before any byte of its body.
          res.set_content_provider(
              page.body.size(), kHtml,
              [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        }
        // Otherwise the write of this answer fails on the closed connection.
        break;
      case Fault::kCut: {
        // The body is held by a shared_ptr because the content provider runs after Handle returns.
        auto body = std::make_shared<std::string>(page.body);
        res.status = page.status;
        res.set_content_provider(body->size(), kHtml,
                                 [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   // Only the first half is written. For a 1000-byte body the
                                   // client gets bytes 0 to 499, while the declared length stays
                                   // 1000.
                                   const std::size_t half = body->size() / 2;
                                   if (offset < half)
                                     sink.write(body->data() + offset, half - offset);
                                   return false;  // ends the answer short of its declared length
                                 });
        break;
      }
      case Fault::kStall: {
        auto body = std::make_shared<std::string>(page.body);
        const double seconds = faults_.stallSeconds;
        StopSignal* stop = &stop_;
        res.status = page.status;
        res.set_content_provider(
            body->size(), kHtml,
            [body, seconds, stop](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              // Example with a 900-byte body: the first call writes 300 bytes. The next call waits
              // stallSeconds, or until the stop, and then writes the other 600.
              const std::size_t part = body->size() / 3;
              if (offset < part)
                return sink.write(body->data() + offset, part - offset);
              // The result is ignored: after a stop the rest is sent at once, so stalled answers
              // do not hold up the shutdown.
              stop->WaitFor(seconds);
              return sink.write(body->data() + offset, body->size() - offset);
            });
        break;
      }
      case Fault::kGarbage:
        // The status is 200 whatever the page's own status, with GarbageBody(n) in place of the
        // page.
        res.status = 200;
        res.set_content(GarbageBody(n), kHtml);
        status = "200";
        break;
      case Fault::kError500:
        res.status = 500;
        res.set_content(ErrorPage(500), kHtml);
        status = "500";
        break;
      case Fault::kBig: {
        auto body = std::make_shared<PaddedBody>(
            page.body, static_cast<std::size_t>(faults_.bigMb) * 1024 * 1024);
        res.status = page.status;
        res.set_content_provider(
            body->Size(), kHtml,
            [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
              return body->Write(offset, length, sink);
            });
        break;
      }
    }
    // The line is logged once the answer is set up, before its body is sent.
    log_.Write(Name(), req.method, req.target, status, fault);
  }

  Site site_;
  const SiteRouter& router_;
  // A reference into the options, which must outlive the server; RunServe keeps them for its whole
  // run.
  const FaultOptions& faults_;
  RequestLog& log_;
  StopSignal& stop_;
  const CityCatalog& catalog_;
  const std::string scheme_;  // "http://" or "https://"
  std::unique_ptr<httplib::Server> http_;
  // Counts every request to this server, handled or refused; the first request gets 1.
  std::atomic<std::uint64_t> requests_{0};
  std::atomic<bool> listenEnded_{false};
  std::mutex loopMutex_;
  std::set<std::string> loopTargets_;
};

}  // namespace

int RunServe(const ServeOptions& options, std::FILE* out, std::FILE* err) {
  // The stop signals are taken by sigwait below; every thread started from here blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // The signals are blocked before any thread starts, so the listening and worker threads inherit
  // the mask and only the sigwait below receives them. SIGPIPE is then ignored, so a write to a
  // closed connection, as after a reset or cut, fails instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<CityCatalog> catalog;
  try {
    catalog = std::make_unique<CityCatalog>(CityCatalog::Load(options.db));
  } catch (const CatalogError& e) {
    std::fprintf(err, "sample-site: %s\n", e.what());
    return 66;
  }
  RequestLog log;
  if (!log.Open(options.log)) {
    std::fprintf(err, "sample-site: cannot create the log file %s\n", options.log.c_str());
    return 73;
  }
  const SiteRouter router(*catalog, options.site2Next);
  StopSignal stop;
  SiteServer site1(Site::kSite1, router, options, log, stop, *catalog);
  SiteServer site2(Site::kSite2, router, options, log, stop, *catalog);
  if (!site1.Valid() || !site2.Valid()) {
    std::fprintf(err, "sample-site: cannot use the certificate %s with the key %s\n",
                 options.tlsCert.c_str(), options.tlsKey.c_str());
    return 66;
  }
  const int port1 = site1.Bind(options.site1);
  // Site 2 is bound only when site 1 succeeded, so the error message names the first address that
  // could not be used.
  const int port2 = port1 < 0 ? -1 : site2.Bind(options.site2);
  if (port1 < 0 || port2 < 0) {
    const ListenAddress& failed = port1 < 0 ? options.site1 : options.site2;
    std::fprintf(err, "sample-site: cannot listen on %s:%d\n", failed.host.c_str(), failed.port);
    return 69;
  }
  // The lambdas capture the servers by reference. Both threads are joined before RunServe returns,
  // so the servers outlive them.
  std::thread listen1([&] { site1.Listen(); });
  std::thread listen2([&] { site2.Listen(); });
  // A stop before a server runs would be lost, so both must run before anyone is told.
  while (!site1.Started() || !site2.Started())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const char* scheme = options.tlsCert.empty() ? "http" : "https";
  // The printed ports are the bound ones, which differ from the requested ones when port 0 was
  // asked for.
  std::fprintf(out, "site1 %s://%s:%d\nsite2 %s://%s:%d\n", scheme, options.site1.host.c_str(),
               port1, scheme, options.site2.host.c_str(), port2);
  std::fflush(out);

  int signal = 0;
  // Blocks until SIGINT or SIGTERM arrives.
  sigwait(&stopSignals, &signal);
  // The stop is signalled before the servers stop, so stalled answers wake and their threads can
  // finish before the joins.
  stop.Set();
  site1.Stop();
  site2.Stop();
  listen1.join();
  listen2.join();
  return 0;
}

}  // namespace mv::sample
