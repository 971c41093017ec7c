// Page download: the request as it goes over the wire, and what ends up in the target file.
#include <httplib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/download_page.h"
#include "support/raw_http_listener.h"
#include "support/serve_in_background.h"
#include "support/test_files.h"

namespace mv {
namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path) {
  return std::ifstream(path).good();
}

// `n` bytes of every value, line ends and NULs included, so any conversion would show.
std::string Body(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 7 + 3) % 256);
  return s;
}

// A page server with the answers the download must cope with.
class PageServer {
 public:
  PageServer() {
    svr_.Get(R"(/body/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(Body(std::stoul(req.matches[1])), "text/html");
    });
    svr_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>no such office</html>\r\n", "text/html");
    });
    svr_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/body/1000");
      res.set_content("<html>moved</html>", "text/html");  // not part of the page
    });
    svr_.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/loop");
      res.set_content("<html>moved</html>", "text/html");
    });
    svr_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    // 100 bytes, then nothing until the test lets go (or 20 s pass, then the page ends normally).
    svr_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [this](std::size_t, httplib::DataSink& sink) {
        const std::string part(100, 'h');
        if (!sink.write(part.data(), part.size()))
          return false;
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!release_ && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(10ms);
        }
        sink.done();
        return true;
      });
    });
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = test::ServeInBackground(svr_);
  }
  ~PageServer() {
    release_ = true;
    svr_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Release() { release_ = true; }

 private:
  httplib::Server svr_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> release_{false};
};

class DownloadPageTest : public testing::Test {
 protected:
  void SetUp() override {
    target_ = testing::TempDir() + "mv_download_" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
    std::remove(target_.c_str());
  }
  void TearDown() override { std::remove(target_.c_str()); }

  std::string target_;
};

TEST(UserAgentGenerator, FollowsTheFixedSequenceFromZero) {
  ResetUserAgentGeneratorForTest();
  const int want[] = {1, 1, 5, 2, 2, 4, 2, 1, 2, 3, 1, 3};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(NextUserAgentIndex() + 1, want[i]) << "call " << i + 1;
}

TEST(Site1Domain, IsTheHostWithoutPortAndLeadingLabel) {
  const std::pair<std::string, std::string> cases[] = {
      {"www.host.example", "host.example"},
      {"www.host.example:8443", "host.example"},
      {"host.example", "example"},
      {"localhost:8081", "localhost"},
      {"localhost", "localhost"},
      {"127.0.0.1:8081", "0.0.1"},
      {"", ""},
  };
  for (const auto& [host, want] : cases)
    EXPECT_EQ(Site1Domain(host), want) << host;
}

TEST(DownloadRequest, SendsExactlyTheFixedHeaderLines) {
  test::RawHttpListener server;
  const std::string port = std::to_string(server.port());
  FetchSettings site1;
  site1.site1Host = "localhost:" + port;  // domain "localhost"

  ResetUserAgentGeneratorForTest();
  // Not a site-1 URL (no "localhost" in it): four lines after the agent.
  EXPECT_TRUE(DownloadPage(server.Origin() + "/list?a=1&b=%E3", "/dev/null", site1).stored);
  // A site-1 URL: the Referer line follows, without a blank after its colon.
  EXPECT_TRUE(DownloadPage("http://localhost:" + port + "/detail/9", "/dev/null", site1).stored);
  // The domain anywhere in the URL is enough.
  EXPECT_TRUE(DownloadPage(server.Origin() + "/x/localhost", "/dev/null", site1).stored);
  // No site-1 host: nothing is a site-1 URL.
  EXPECT_TRUE(DownloadPage("http://localhost:" + port + "/y", "/dev/null", FetchSettings{}).stored);

  const auto common = [&](const std::string& requestLine, const std::string& host, int agent) {
    return Lines{requestLine,
                 "Host: " + host,
                 std::string("User-Agent: ") + kUserAgents[agent - 1],
                 "Accept: text/html, application/xhtml+xml, image/jxr, */*",
                 "Accept-Language: ja-JP",
                 "Accept-Encoding: identity",
                 "Connection: Keep-Alive"};
  };
  Lines withReferer = common("GET /detail/9 HTTP/1.1", "localhost:" + port, 1);
  withReferer.push_back("Referer:https://localhost:" + port + "/search/");
  Lines anywhere = common("GET /x/localhost HTTP/1.1", "127.0.0.1:" + port, 5);
  anywhere.push_back("Referer:https://localhost:" + port + "/search/");
  const std::vector<Lines> want = {
      common("GET /list?a=1&b=%E3 HTTP/1.1", "127.0.0.1:" + port, 1),
      withReferer,
      anywhere,
      common("GET /y HTTP/1.1", "localhost:" + port, 2),
  };
  EXPECT_EQ(server.Requests(), want);
}

TEST(DownloadRequest, FirstSixCallsUseAgentsOneOneFiveTwoTwoFour) {
  test::RawHttpListener server;
  ResetUserAgentGeneratorForTest();
  for (int i = 0; i < 6; ++i)
    DownloadPage(server.Origin() + "/p", "/dev/null");
  Lines agents;
  for (const Lines& r : server.Requests()) {
    for (const std::string& line : r) {
      if (line.rfind("User-Agent: ", 0) == 0)
        agents.push_back(line.substr(12));
    }
  }
  const Lines want = {kUserAgents[0], kUserAgents[0], kUserAgents[4],
                      kUserAgents[1], kUserAgents[1], kUserAgents[3]};
  EXPECT_EQ(agents, want);
}

TEST_F(DownloadPageTest, StoresBodiesByteForByte) {
  PageServer server;
  for (std::size_t n : {1000u, 2500u, 1u}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(DownloadPage(server.Url("/body/" + std::to_string(n)), target_).stored);
    EXPECT_EQ(test::ReadFileBytes(target_),
              Body(n));  // also: a shorter page replaces a longer one whole
  }
  // An empty body still empties the file.
  EXPECT_TRUE(DownloadPage(server.Url("/body/0"), target_).stored);
  EXPECT_TRUE(Exists(target_));
  EXPECT_EQ(test::ReadFileBytes(target_), "");
  // An error page is stored like any other.
  EXPECT_TRUE(DownloadPage(server.Url("/missing"), target_).stored);
  EXPECT_EQ(test::ReadFileBytes(target_), "<html>no such office</html>\r\n");
}

TEST_F(DownloadPageTest, FailedOpenLeavesTheTargetAsItWas) {
  PageServer server;
  const std::string closed =
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/body/10";
  // Absent stays absent.
  EXPECT_FALSE(DownloadPage(closed, target_).stored);
  EXPECT_FALSE(Exists(target_));
  // An earlier page stays byte for byte, as does one left by a redirect that leads nowhere.
  const std::string old = "old page\r\n\x82\xa0";
  Spit(target_, old);
  EXPECT_FALSE(DownloadPage(closed, target_).stored);
  EXPECT_EQ(test::ReadFileBytes(target_), old);
  EXPECT_FALSE(DownloadPage(server.Url("/loop"), target_).stored);
  EXPECT_EQ(test::ReadFileBytes(target_), old);
  EXPECT_FALSE(
      DownloadPage(server.Url("/to-file"), target_).stored);  // only http and https are followed
  EXPECT_EQ(test::ReadFileBytes(target_), old);
  EXPECT_FALSE(DownloadPage("file:///etc/hostname", target_).stored);
  EXPECT_EQ(test::ReadFileBytes(target_), old);
}

TEST_F(DownloadPageTest, FollowsARedirect) {
  PageServer server;
  EXPECT_TRUE(DownloadPage(server.Url("/moved"), target_).stored);
  EXPECT_EQ(test::ReadFileBytes(target_), Body(1000));
}

TEST_F(DownloadPageTest, TargetThatCannotBeCreatedFailsQuietly) {
  PageServer server;
  const std::string bad = testing::TempDir() + "mv_no_such_folder/page.dat";
  EXPECT_FALSE(DownloadPage(server.Url("/body/2500"), bad).stored);
  EXPECT_FALSE(Exists(bad));
  EXPECT_FALSE(DownloadPage(server.Url("/body/0"), bad).stored);
}

TEST_F(DownloadPageTest, StalledTransferEndsKeepingWhatArrived) {
  PageServer server;
  FetchSettings settings;
  settings.stallTimeoutMs = 200;
  EXPECT_FALSE(DownloadPage(server.Url("/hold"), target_, settings).stored);
  EXPECT_EQ(test::ReadFileBytes(target_), std::string(100, 'h'));
}

TEST_F(DownloadPageTest, CancelAbortsATransferInProgress) {
  PageServer server;
  StopFlag cancel;
  FetchSettings settings;
  settings.cancel = &cancel;
  std::thread canceller([&] {
    // Cancel once the first part is on disk, i.e. while the transfer is under way.
    while (test::ReadFileBytes(target_).size() < 100)
      std::this_thread::sleep_for(5ms);
    cancel.Set();
  });
  // Without the cancel the page would end normally once the server lets go, and count as stored.
  const bool ok = DownloadPage(server.Url("/hold"), target_, settings).stored;
  server.Release();
  canceller.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(test::ReadFileBytes(target_), std::string(100, 'h'));
}

}  // namespace
}  // namespace mv
