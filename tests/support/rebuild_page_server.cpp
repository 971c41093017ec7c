/*
 * Runs a cpp-httplib server, plain or TLS, on its own thread and answers two routes from tables a
 * test fills. Each route reduces its request to a key, either "pref=" plus the pref query value or
 * the path segment after /agency/, and hands it to Serve. Serve records the key and the Referer
 * and reads the page, failing flag and status under one mutex, then builds the response outside
 * it. The setters, Clear and the getters take the same mutex, so a test may change tables while
 * requests arrive.
 */
#include "support/rebuild_page_server.h"

#include <chrono>
#include <memory>

#include "support/test_ca.h"

namespace mv::test {

RebuildPageServer::RebuildPageServer(bool tls) {
  if (tls) {
    const TestCa& ca = TheTestCa();
    // Without certificate files server_ stays null and origin_ stays empty, which is how Origin()
    // reports a server that never started.
    if (!ca.ok)
      return;
    server_ = std::make_unique<httplib::SSLServer>(ca.certFile.c_str(), ca.keyFile.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->Get("/search/velkan/agent/area/dialog/syz",
               [this](const httplib::Request& req, httplib::Response& res) {
                 Serve("pref=" + req.get_param_value("pref"), req, res);
               });
  server_->Get(R"(/agency/([^/]+)/area/)",
               [this](const httplib::Request& req, httplib::Response& res) {
                 Serve(req.matches[1].str(), req, res);
               });
  const int port = server_->bind_to_any_port("127.0.0.1");
  // A failed bind leaves origin_ empty and no thread, so the destructor joins nothing.
  if (port <= 0)
    return;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only ends a server that is already running.
  while (!server_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Set last, so a non-empty origin always means a bound, running server.
  origin_ = (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port);
}

RebuildPageServer::~RebuildPageServer() {
  // server_ is null when the TLS files were missing.
  if (server_)
    server_->stop();
  if (thread_.joinable())
    thread_.join();
}

void RebuildPageServer::SetPage(const std::string& key, const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[key] = body;
}

void RebuildPageServer::SetFailing(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_.insert(key);
}

void RebuildPageServer::SetStatus(const std::string& key, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  statuses_[key] = status;
}

void RebuildPageServer::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_.clear();
  failing_.clear();
  statuses_.clear();
  requested_.clear();
  referers_.clear();
}

std::vector<std::string> RebuildPageServer::Requested() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requested_;
}

std::vector<std::string> RebuildPageServer::Referers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return referers_;
}

void RebuildPageServer::Serve(const std::string& key, const httplib::Request& req,
                              httplib::Response& res) {
  std::string body;
  bool fail = false;
  int status = 200;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_.push_back(key);
    referers_.push_back(req.get_header_value("Referer"));
    // A key with no page gets an empty body, and one with no status gets 200.
    if (auto it = pages_.find(key); it != pages_.end())
      body = it->second;
    fail = failing_.count(key) > 0;
    if (auto it = statuses_.find(key); it != statuses_.end())
      status = it->second;
  }
  if (fail) {
    // The provider announces 4096 bytes more than the page, writes the page once at offset 0 and
    // returns false, which ends the response, so the client gets a body shorter than its
    // Content-Length. The shared_ptr keeps the page alive in the lambda after Serve returns.
    auto part = std::make_shared<std::string>(body);
    res.set_content_provider(part->size() + 4096, "text/html",
                             [part](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset == 0)
                                 sink.write(part->data(), part->size());
                               return false;
                             });
    return;
  }
  res.status = status;
  res.set_content(body, "text/html; charset=UTF-8");
}

}  // namespace mv::test
