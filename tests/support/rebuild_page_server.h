// A local web server for the city-table rebuild tests: it serves the site-1 city dialog pages
// and the site-2 prefecture area pages that a test sets, and can break off chosen ones.
#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mv::test {

class RebuildPageServer {
 public:
  // Starts on a free port of 127.0.0.1; with `tls`, speaking HTTPS with the test CA's
  // certificate (test_ca.h).
  explicit RebuildPageServer(bool tls = false);
  ~RebuildPageServer();
  RebuildPageServer(const RebuildPageServer&) = delete;
  RebuildPageServer& operator=(const RebuildPageServer&) = delete;

  // "http://127.0.0.1:PORT" ("https://..." with TLS); empty when the server could not start.
  const std::string& Origin() const { return origin_; }

  // Pages are set by key: "pref=NN" for site 1, the prefecture's area alpha for site 2. A key
  // without a page gets an empty page.
  void SetPage(const std::string& key, const std::string& body);
  // The answer for `key` announces more than it sends and the connection drops: what arrives
  // (the page set for it) is a page cut short.
  void SetFailing(const std::string& key);
  // The answer for `key` has `status`, with the page set for it as its body.
  void SetStatus(const std::string& key, int status);
  // Forgets every page, failing key and request.
  void Clear();
  // The keys asked for, in order.
  std::vector<std::string> Requested() const;
  // The Referer header of each request, in order ("" when there was none).
  std::vector<std::string> Referers() const;

 private:
  void Serve(const std::string& key, const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::string origin_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::set<std::string> failing_;
  std::map<std::string, int> statuses_;
  std::vector<std::string> requested_;
  std::vector<std::string> referers_;
};

}  // namespace mv::test
