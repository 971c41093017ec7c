// A job's connections: one kept-alive connection per site, replaced when it fails or the server
// closes it, a new one for every retry; the proxy of the environment; an extra CA for a proxy
// that re-signs TLS.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/download_page.h"
#include "net/fetch_cause_ja.h"
#include "net/fetch_retry.h"
#include "support/raw_http_listener.h"
#include "support/serve_in_background.h"
#include "support/test_ca.h"
#include "support/test_files.h"

namespace mv {
namespace {

// What the server does with a request.
enum class Answer {
  kPage,           // a whole page ("page N", N the request's number from 0), connection kept
  kBusy,           // a whole 503 answer, connection kept
  kPageThenClose,  // a whole page, then the connection is closed without a word
  kReset,          // no answer: the connection is reset
  kCutShort,       // a page announced at 1000 bytes, 10 sent, then the connection is closed
};

// A loopback HTTP/1.1 server that keeps connections alive, answers request N (counted over all
// connections) as its script says (past the script: kPage), and notes which connection (numbered
// from 0 in the order they were accepted) each request came on.
class KeepAliveServer {
 public:
  explicit KeepAliveServer(std::vector<Answer> script = {}) : script_(std::move(script)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~KeepAliveServer() {
    stop_ = true;
    thread_.join();
    for (const auto& [fd, conn] : conns_)
      ::close(fd);
    ::close(listen_);
  }

  std::string Url(const std::string& path = "/p") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The connection of each request, in the order the requests came.
  std::vector<int> ConnectionOfRequests() {
    std::lock_guard<std::mutex> lock(mu_);
    return connectionOf_;
  }
  // The User-Agent of each request.
  std::vector<std::string> Agents() {
    std::lock_guard<std::mutex> lock(mu_);
    return agents_;
  }
  int connections() const { return accepted_; }

  static std::string PageBody(int n) { return "page " + std::to_string(n); }

 private:
  struct Conn {
    int number;
    std::string pending;
  };

  void Run() {
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const auto& [fd, conn] : conns_)
        fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0)
        continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c >= 0)
          conns_[c] = Conn{accepted_++, {}};
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents)
          Serve(fds[i].fd);
      }
    }
  }

  void Close(int fd, bool reset) {
    if (reset) {
      const linger hard{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(fd);
    conns_.erase(fd);
  }

  void Serve(int fd) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) {
      Close(fd, false);
      return;
    }
    Conn& conn = conns_[fd];
    conn.pending.append(buf, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = conn.pending.find("\r\n\r\n")) != std::string::npos) {
      const std::string head = conn.pending.substr(0, end);
      conn.pending.erase(0, end + 4);
      const int request = requests_++;
      {
        std::lock_guard<std::mutex> lock(mu_);
        connectionOf_.push_back(conn.number);
        const std::size_t at = head.find("\r\nUser-Agent: ");
        agents_.push_back(at == std::string::npos
                              ? std::string()
                              : head.substr(at + 14, head.find("\r\n", at + 2) - at - 14));
      }
      const Answer answer = static_cast<std::size_t>(request) < script_.size()
                                ? script_[static_cast<std::size_t>(request)]
                                : Answer::kPage;
      const std::string body = PageBody(request);
      std::string reply;
      switch (answer) {
        case Answer::kPage:
        case Answer::kPageThenClose:
          reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                  body;
          break;
        case Answer::kBusy:
          reply = "HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy";
          break;
        case Answer::kCutShort:
          reply = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789";
          break;
        case Answer::kReset:
          break;
      }
      (void)!::write(fd, reply.data(), reply.size());
      if (answer == Answer::kPageThenClose || answer == Answer::kReset ||
          answer == Answer::kCutShort) {
        Close(fd, answer == Answer::kReset);
        return;
      }
    }
  }

  std::vector<Answer> script_;
  int listen_ = -1;
  int port_ = 0;
  std::map<int, Conn> conns_;  // the server thread's alone
  std::atomic<int> accepted_{0};
  int requests_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<int> connectionOf_;
  std::vector<std::string> agents_;
  std::thread thread_;
};

class FetchSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    target_ = testing::TempDir() + "mv_session_" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
    std::remove(target_.c_str());
    settings_.session = &session_;
  }
  void TearDown() override { std::remove(target_.c_str()); }

  // One page of a job: fetched with retries, no waits.
  PageFetch Page(const std::string& url) {
    return FetchPageWithRetries(url, target_, settings_, 0);
  }

  std::string target_;
  FetchSession session_;
  FetchSettings settings_;
};

TEST_F(FetchSessionTest, AJobsPagesShareOneConnectionAndEachKeepsItsOwnAgent) {
  KeepAliveServer server;
  ResetUserAgentGeneratorForTest();
  for (int n = 0; n < 6; ++n) {
    ASSERT_TRUE(Page(server.Url("/p" + std::to_string(n))).Arrived()) << n;
    EXPECT_EQ(test::ReadFileBytes(target_), KeepAliveServer::PageBody(n));
  }
  EXPECT_EQ(server.connections(), 1);
  const std::vector<std::string> agents = {kUserAgents[0], kUserAgents[0], kUserAgents[4],
                                           kUserAgents[1], kUserAgents[1], kUserAgents[3]};
  EXPECT_EQ(server.Agents(), agents);
}

TEST_F(FetchSessionTest, AConnectionThatEndsIsReplacedAndEveryRetryTakesANewOne) {
  using A = Answer;
  struct Case {
    const char* what;
    std::vector<Answer> script;     // what the server does with each request
    int pages;                      // pages fetched, one after another
    std::vector<int> connectionOf;  // the connection each request came on
  };
  const Case cases[] = {
      // The server closes the kept connection between pages: the next page takes a new one.
      {"closed by the server", {A::kPage, A::kPageThenClose, A::kPage, A::kPage}, 4, {0, 0, 1, 1}},
      // A request on the kept connection is answered with a reset: it is sent again, once, on
      // a new connection, within the same attempt.
      {"reset", {A::kPage, A::kReset, A::kPage, A::kPage}, 3, {0, 0, 1, 1}},
      // A passing failure on a connection that stays open: the retry opens a new one.
      {"retry after 503", {A::kPage, A::kBusy, A::kPage}, 2, {0, 0, 1}},
      // A body cut short, twice: each retry on a new connection.
      {"retry after a cut", {A::kPage, A::kCutShort, A::kCutShort, A::kPage}, 2, {0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeepAliveServer server(c.script);
    FetchSession session;
    settings_.session = &session;
    for (int n = 0; n < c.pages; ++n)
      EXPECT_TRUE(Page(server.Url()).Arrived()) << "page " << n;
    EXPECT_EQ(server.ConnectionOfRequests(), c.connectionOf);
  }
}

TEST_F(FetchSessionTest, APageThatFailsOnTheKeptConnectionNeverYieldsThePreviousPage) {
  using A = Answer;
  KeepAliveServer server({A::kPage, A::kCutShort, A::kCutShort, A::kCutShort, A::kCutShort});
  ASSERT_TRUE(Page(server.Url("/first")).Arrived());
  EXPECT_EQ(test::ReadFileBytes(target_), KeepAliveServer::PageBody(0));

  const PageFetch second = Page(server.Url("/second"));
  EXPECT_TRUE(second.failed);
  EXPECT_EQ(second.attempts, kMaxFetchAttempts);
  EXPECT_FALSE(std::ifstream(target_).good());  // neither the first page nor a part of this one
  // The next page goes on over a new connection.
  ASSERT_TRUE(Page(server.Url("/third")).Arrived());
  EXPECT_EQ(test::ReadFileBytes(target_), KeepAliveServer::PageBody(5));
}

// Sets an environment variable (or removes it, for nullopt) for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FetchSessionTest, TheEnvironmentsProxyIsUsedExceptForNoProxyHostsAndThisMachine) {
  test::RawHttpListener proxy;  // records every request it gets
  KeepAliveServer local;
  const ScopedEnv http("http_proxy", proxy.Origin());
  const ScopedEnv https("https_proxy", proxy.Origin());
  const ScopedEnv all("all_proxy", std::nullopt);
  const ScopedEnv upperAll("ALL_PROXY", std::nullopt);
  const ScopedEnv upperHttps("HTTPS_PROXY", std::nullopt);
  const ScopedEnv upperNo("NO_PROXY", std::nullopt);
  settings_.connectTimeoutMs = 3000;
  {
    const ScopedEnv noProxy("no_proxy", "elsewhere.example");
    // Through the proxy: the whole URL on the request line; a tunnel for https.
    const FetchResult plain = DownloadPage("http://offices.example/list?a=1", target_, settings_);
    EXPECT_TRUE(plain.stored);
    EXPECT_EQ(test::ReadFileBytes(target_), "fine");
    DownloadPage("https://offices.example/detail/9", target_, settings_);
    // This machine is reached directly.
    EXPECT_TRUE(DownloadPage(local.Url(), target_, settings_).stored);
    EXPECT_EQ(local.connections(), 1);
  }
  {
    // A host of no_proxy is asked directly (and, being fictional, is not found).
    const ScopedEnv noProxy("no_proxy", "localhost,offices.example");
    EXPECT_FALSE(DownloadPage("http://offices.example/list", target_, settings_).stored);
  }
  const std::vector<test::RawHttpListener::Lines> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].at(0), "GET http://offices.example/list?a=1 HTTP/1.1");
  EXPECT_EQ(requests[1].at(0), "CONNECT offices.example:443 HTTP/1.1");
}

// Every address of this machine is asked directly, whatever the proxy variables say: a proxy
// that records what it gets must see nothing, and each page arrives from the server.
TEST_F(FetchSessionTest, EveryAddressOfThisMachineIsReachedDirectly) {
  test::RawHttpListener proxy;
  httplib::Server server;  // on every address, IPv4 and IPv6
  server.Get("/p", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Connection", "close");
    res.set_content("direct", "text/html");
  });
  const int port = server.bind_to_any_port("::");
  ASSERT_GT(port, 0);
  std::thread serving = test::ServeInBackground(server);
  const ScopedEnv http("http_proxy", proxy.Origin());
  const ScopedEnv https("https_proxy", proxy.Origin());
  const ScopedEnv all("all_proxy", proxy.Origin());
  const ScopedEnv noProxy("no_proxy", std::nullopt);
  const ScopedEnv upperNo("NO_PROXY", std::nullopt);
  settings_.connectTimeoutMs = 3000;
  for (const char* host : {"127.0.0.1", "127.0.0.2", "127.45.6.7", "localhost", "[::1]"}) {
    const std::string url = "http://" + std::string(host) + ":" + std::to_string(port) + "/p";
    const FetchResult r = DownloadPage(url, target_, settings_);
    EXPECT_TRUE(r.stored) << url << ": " << r.cause;
    EXPECT_EQ(r.proxy, "") << url;
    EXPECT_EQ(test::ReadFileBytes(target_), "direct") << url;
  }
  server.stop();
  serving.join();
  EXPECT_EQ(proxy.requests(), 0);
}

// A failure at the proxy is the proxy's, named by its host and port (never its password), in
// English and in Japanese; its 407 is no page and leaves the page file as it was.
TEST_F(FetchSessionTest, AFailureAtTheProxyNamesTheProxy) {
  const std::string auth407 =
      "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"office\"\r\n"
      "Content-Length: 18\r\nConnection: close\r\n\r\n<p>password needed";
  test::RawHttpListener asking({auth407, auth407, auth407});
  const std::string closed = "127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());
  const std::string askingName = "127.0.0.1:" + std::to_string(asking.port());
  struct Case {
    const char* name;
    std::string proxy;  // the value of the variable
    const char* url;
    FetchFailure kind;
    std::string cause;
    std::string japanese;
  };
  const Case cases[] = {
      {"refused", "http://" + closed, "http://offices.example/list", FetchFailure::kProxyRefused,
       "the proxy " + closed + " refused the connection",
       "プロキシ " + closed + " に接続を拒否されました"},
      {"not resolved", "http://proxy.invalid:3128", "https://offices.example/list",
       FetchFailure::kProxyNotResolved,
       "the proxy proxy.invalid:3128 could not be found (its host name does not resolve)",
       "プロキシ proxy.invalid:3128 のホスト名を解決できませんでした"},
      {"407 over http", "http://clerk:s3cret@" + askingName, "http://offices.example/list",
       FetchFailure::kProxyAuth,
       "the proxy " + askingName + " asks for a user name and password (407)",
       "プロキシ " + askingName + " がユーザー名とパスワードを求めています（407）"},
      {"407 over https", "http://" + askingName, "https://offices.example/list",
       FetchFailure::kProxyAuth,
       "the proxy " + askingName + " asks for a user name and password (407)",
       "プロキシ " + askingName + " がユーザー名とパスワードを求めています（407）"},
  };
  const ScopedEnv noProxy("no_proxy", std::nullopt);
  const ScopedEnv upperNo("NO_PROXY", std::nullopt);
  settings_.connectTimeoutMs = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv http("http_proxy", c.proxy);
    const ScopedEnv https("https_proxy", c.proxy);
    std::ofstream(target_, std::ios::binary | std::ios::trunc) << "previous page";
    const FetchResult r = DownloadPage(c.url, target_, settings_);
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.cause, c.cause);
    EXPECT_EQ(FetchCauseJapanese(r), c.japanese);
    EXPECT_EQ(r.cause.find("s3cret"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(target_), "previous page");
  }
  // The user name and password of the proxy's URL went to the proxy, as curl sends them.
  const std::vector<test::RawHttpListener::Lines> requests = asking.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].at(0), "GET http://offices.example/list HTTP/1.1");
  bool sentCredentials = false;
  for (const std::string& line : requests[0])
    sentCredentials |= line.rfind("Proxy-Authorization: Basic ", 0) == 0;
  EXPECT_TRUE(sentCredentials);
  EXPECT_EQ(requests[1].at(0), "CONNECT offices.example:443 HTTP/1.1");
}

TEST_F(FetchSessionTest, AServerSignedByTheExtraCaIsAcceptedOnlyWithTheSetting) {
  const test::TestCa& ca = test::TheTestCa();
  ASSERT_TRUE(ca.ok) << "openssl could not make the test certificates";
  httplib::SSLServer server(ca.certFile.c_str(), ca.keyFile.c_str());
  ASSERT_TRUE(server.is_valid());
  std::mutex mu;
  std::set<int> clientPorts;  // one per connection
  server.Get("/p", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mu);
    clientPorts.insert(req.remote_port);
    res.set_content("secure page", "text/html");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving = test::ServeInBackground(server);
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/p";

  // Without the setting the certificate is refused, and the page file is not touched.
  const FetchResult refused = DownloadPage(url, target_, settings_);
  EXPECT_FALSE(refused.stored);
  EXPECT_EQ(refused.kind, FetchFailure::kTlsCertificate);
  EXPECT_FALSE(std::ifstream(target_).good());

  // With it, the pages of a job come over one connection (closed with the session, so the
  // server need not wait for it to end).
  {
    FetchSession session;
    settings_.session = &session;
    settings_.caFile = ca.caFile;
    for (int n = 0; n < 3; ++n) {
      EXPECT_TRUE(DownloadPage(url, target_, settings_).stored);
      EXPECT_EQ(test::ReadFileBytes(target_), "secure page");
    }
  }
  server.stop();
  serving.join();
  EXPECT_EQ(clientPorts.size(), 1u);
}

}  // namespace
}  // namespace mv
