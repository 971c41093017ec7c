// A loopback listener speaking raw HTTP/1.1, for tests of the request as it goes over the wire and
// of answers no ordinary server gives: it keeps every request's head exactly as it arrived (line by
// line, in order, duplicates kept) and answers each connection with the next raw reply of its
// script ("" = close without answering; past the script, a short page).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mv::test {

class RawHttpListener {
 public:
  using Lines = std::vector<std::string>;

  explicit RawHttpListener(std::vector<std::string> replies = {});
  ~RawHttpListener();
  RawHttpListener(const RawHttpListener&) = delete;
  RawHttpListener& operator=(const RawHttpListener&) = delete;

  int port() const { return port_; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url() const { return Origin() + "/p"; }
  // How many requests arrived, and the head lines of each.
  int requests() const { return static_cast<int>(count_); }
  std::vector<Lines> Requests();

  // A whole 200 answer with `body`, and an error answer of `status` with `extra` header lines.
  static std::string Ok(const std::string& body);
  static std::string Status(int status, const std::string& extra = "");

 private:
  void Run();

  std::vector<std::string> replies_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> count_{0};
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<Lines> heads_;
  std::thread thread_;
};

}  // namespace mv::test
