// The command line while it waits before trying a page again: SIGINT ends the wait at once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"
#include "support/serve_in_background.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;

// A site that is busy for two minutes, whatever is asked.
class BusySite {
 public:
  BusySite() {
    svr_.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = 503;
      res.set_header("Retry-After", "120");
      res.set_content("busy", "text/html");
    });
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = ServeInBackground(svr_);
  }
  ~BusySite() {
    svr_.stop();
    thread_.join();
  }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_; }

 private:
  httplib::Server svr_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> requests_{0};
};

// Were the wait not cut short, the job would take eight minutes and run into ctest's time-out.
TEST(CliRetryWait, SigintEndsTheWaitBeforeARetryAtOnce) {
  BusySite site;
  const std::string out =
      testing::TempDir() + "mv_retry_wait_" + std::to_string(::getpid()) + ".csv";
  std::vector<std::string> args = {"crawl",       "--site",   "2",        "--out",
                                   out,           "--db",     kDb,        "--prefecture",
                                   "13",          "--cities", "千代田区", "--site2-origin",
                                   site.Origin(), "--pace",   "0"};
  const pid_t pid = StartProcess(kCli, args);
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (site.requests() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(site.requests(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the wait
  ::kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid), 2);
  EXPECT_EQ(site.requests(), 1);  // not tried again after the interrupt
  std::remove(out.c_str());
}

}  // namespace
}  // namespace mv::test
