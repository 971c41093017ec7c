// The command line behind a company proxy that fails, and against a host name that does not
// resolve: each failure told for what it is (the proxy's, named by its host and port, or the
// site's name), in the run's language, with the setting to look at; no unfinished job is left
// by a run that wrote no office.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/raw_http_listener.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;

class CliProxy : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mv_cli_proxy_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
      ::unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : {"http_proxy", "https_proxy", "LC_ALL"})
      ::unsetenv(name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A site-1 job over three cities of a fictional host (six pages: the fifth failure ends it).
  ProcessResult Crawl(const std::string& origin) {
    return RunProcess(
        kCli, {"crawl", "--site", "1", "--out", Out(), "--prefecture", "13", "--cities",
               "千代田区,中央区,港区", "--site1-origin", origin, "--db", kDb, "--pace", "0"});
  }
  std::string Out() const { return dir_ + "/offices.csv"; }

  std::string dir_;
};

TEST_F(CliProxy, AFailureAtTheProxyNamesItAndPointsAtTheProxySetting) {
  const std::string auth407 =
      "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\n"
      "Content-Length: 0\r\nConnection: close\r\n\r\n";
  RawHttpListener asking(std::vector<std::string>(10, auth407));
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
  const std::string askingName = "127.0.0.1:" + std::to_string(asking.port());
  struct Case {
    const char* name;
    std::string proxy;
    const char* locale;
    std::string cause;  // on every failure line
    int attempts;
    std::string hint;
  };
  const std::string posixPlace = "the variables http_proxy, https_proxy, all_proxy and no_proxy";
  const Case cases[] = {
      {"refused", "http://" + closed, "C.UTF-8", "the proxy " + closed + " refused the connection",
       4, "Check the proxy setting, not the site's origin: " + posixPlace},
      {"refused, in Japanese", "http://" + closed, "ja_JP.UTF-8",
       "プロキシ " + closed + " に接続を拒否されました", 4,
       "サイトの接続先ではなく、プロキシの設定を確認してください：環境変数 http_proxy"},
      {"not resolved", "http://proxy.invalid:3128", "C.UTF-8",
       "the proxy proxy.invalid:3128 could not be found (its host name does not resolve)", 4,
       "Check the proxy setting, not the site's origin: " + posixPlace},
      {"407: final, never a page", "http://clerk:s3cret@" + askingName, "C.UTF-8",
       "the proxy " + askingName + " asks for a user name and password (407)", 1,
       "Check the proxy setting, not the site's origin: " + posixPlace},
      {"407, in Japanese", "http://" + askingName, "ja_JP.UTF-8",
       "プロキシ " + askingName + " がユーザー名とパスワードを求めています（407）", 1,
       "サイトの接続先ではなく、プロキシの設定を確認してください：環境変数 http_proxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("http_proxy", c.proxy.c_str(), 1);
    ::setenv("LC_ALL", c.locale, 1);
    const ProcessResult r = Crawl("http://offices.example");
    EXPECT_EQ(r.exitCode, 9) << r.err;
    EXPECT_NE(r.err.find("miravel-cli: http://offices.example/"), std::string::npos) << r.err;
    const std::string n = std::to_string(c.attempts);
    const std::string line =
        ": " + c.cause +
        (std::string(c.locale) == "C.UTF-8" ? " (" + n + " attempts)\n" : "（" + n + "回試行）\n");
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Check the site's origin"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("No office matched"), std::string::npos) << r.err;
  }
}

// A host name that never resolved is reported at once: one attempt for each page, the job ends
// after five such pages, and, having written no office, leaves no unfinished job.
TEST_F(CliProxy, AHostThatNeverResolvedFailsAtOnceAndLeavesNoUnfinishedJob) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ProcessResult r = Crawl("http://offices.invalid");
  EXPECT_EQ(r.exitCode, 9) << r.err;
  EXPECT_NE(r.err.find(": Could not resolve host (1 attempts)\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("(2 attempts)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("pages requested: 5, failed: 5\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("retries: 0\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Check the site's origin"), std::string::npos) << r.err;
  // The corrected run is not refused as "unfinished" (exit 64): it simply starts.
  r = Crawl("http://offices2.invalid");
  EXPECT_EQ(r.exitCode, 9) << r.err;
  EXPECT_EQ(r.err.find("unfinished job"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mv::test
