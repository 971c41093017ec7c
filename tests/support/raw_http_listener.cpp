/*
 * Serves a scripted list of raw replies on a loopback port from one background thread. The
 * constructor binds port 0 and starts Run, which accepts one connection at a time, stores its head
 * lines under mu_ and answers with the reply at that connection's index. Requests() copies those
 * heads under the same mutex. The destructor sets stop_ and joins before closing the socket that
 * Run polls.
 */
#include "support/raw_http_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mv::test {

RawHttpListener::RawHttpListener(std::vector<std::string> replies) : replies_(std::move(replies)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd_, 16);
  // Port 0 was bound, so the system chose the port and getsockname reads it back.
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Run(); });
}

RawHttpListener::~RawHttpListener() {
  stop_ = true;
  thread_.join();
  ::close(fd_);
}

std::vector<RawHttpListener::Lines> RawHttpListener::Requests() {
  std::lock_guard<std::mutex> lock(mu_);
  return heads_;
}

std::string RawHttpListener::Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string RawHttpListener::Status(int status, const std::string& extra) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 5\r\n" + extra +
         "Connection: close\r\n\r\nerror";
}

void RawHttpListener::Run() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The 20 ms timeout lets the loop see stop_ soon after the destructor sets it, where a bare
    // accept would block until some client came.
    if (::poll(&p, 1, 20) <= 0)
      continue;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0)
      continue;
    std::string head;
    char buf[1024];
    // Only the head is read, up to the blank line; a 5 s silence or a closed connection keeps
    // whatever arrived.
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, 5000) <= 0)
        break;
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0)
        break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    Lines lines;
    std::size_t at = 0;
    // Stops at the first empty line (end == at); a last piece with no CRLF is dropped.
    for (std::size_t end; (end = head.find("\r\n", at)) != std::string::npos && end != at;
         at = end + 2) {
      lines.push_back(head.substr(at, end - at));
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      heads_.push_back(lines);
    }
    // The third connection takes replies_[2]; past the script it gets Ok("fine"), and an empty
    // scripted reply closes without writing.
    const std::size_t i = static_cast<std::size_t>(count_++);
    const std::string reply = i < replies_.size() ? replies_[i] : Ok("fine");
    if (!reply.empty())
      (void)!::write(c, reply.data(), reply.size());
    ::close(c);
  }
}

}  // namespace mv::test
