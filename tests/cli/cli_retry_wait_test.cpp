// The command line while it waits before trying a page again: SIGINT ends the wait at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/serve_in_background.h"

extern char** environ;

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
  std::vector<std::string> args = {kCli,
                                   "crawl",
                                   "--site",
                                   "2",
                                   "--out",
                                   out,
                                   "--db",
                                   kDb,
                                   "--prefecture",
                                   "13",
                                   "--cities",
                                   "千代田区",
                                   "--site2-origin",
                                   site.Origin(),
                                   "--pace",
                                   "0"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kCli.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (site.requests() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(site.requests(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the wait
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(site.requests(), 1);  // not tried again after the interrupt
  std::remove(out.c_str());
}

}  // namespace
}  // namespace mv::test
