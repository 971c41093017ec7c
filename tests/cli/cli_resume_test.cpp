// The command line's --resume against the sample directory server: a job interrupted as users
// meet it (kill -9 at a city boundary and inside a city, SIGINT, the site going away), once or
// twice, and resumed must write exactly the file the server predicts, asking nothing of the
// cities it had finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "officefile/resume_record.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

// Four wards of 東京都 (30 to 150 offices each) and their city codes.
const std::string kWards = "千代田区,港区,新宿区,渋谷区";
const std::vector<std::string> kWardCodes = {"13101", "13103", "13104", "13113"};

enum class Stop { kKillAtCityBoundary, kKillInsideCity, kSigint, kSiteGone };

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_resume_" + std::to_string(::getpid()) + "_" + name;
}

// The number of office lines in the file.
std::size_t OfficeLines(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::size_t lines = 0;
  for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
    ++lines;
  return lines > 0 ? lines - 1 : 0;
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The cities (by code) that the requests logged after byte `from` of `log` asked for: a path or
// query part that is a city code, or an office code (a city code and four digits).
std::vector<std::string> CitiesRequested(const std::string& log, std::size_t from) {
  const std::string text = ReadFileBytes(log).substr(std::min(from, ReadFileBytes(log).size()));
  std::vector<std::string> codes;
  std::string part;
  auto flush = [&] {
    const bool digits = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    if (digits && (part.size() == 5 || part.size() == 9))
      codes.push_back(part.substr(0, 5));
    part.clear();
  };
  for (char c : text) {
    if (c == '/' || c == '?' || c == '=' || c == '&' || c == ' ' || c == '\n') {
      flush();
    } else {
      part.push_back(c);
    }
  }
  flush();
  return codes;
}

class CliResume : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
    out_ = TempPath("job.csv");
    log_ = TempPath("requests.log");
    Clean();
  }
  void TearDown() override {
    Clean();
    std::remove(log_.c_str());
    std::remove(TempPath("want.csv").c_str());
    std::remove(TempPath("err.txt").c_str());
  }
  void Clean() {
    for (const std::string& p : {out_, ProgressRecordPath(out_), ProgressRecordPath(out_) + ".new"})
      std::remove(p.c_str());
  }

  // Starts the server; on the ports it had before when it ran already (the offices' URLs hold
  // the origin, so a resumed job must find the site where it was).
  void StartServer() {
    std::vector<std::string> args = {"--log", log_};
    if (!site1Port_.empty())
      args.insert(args.end(),
                  {"--site1", "127.0.0.1:" + site1Port_, "--site2", "127.0.0.2:" + site2Port_});
    server_ = std::make_unique<SampleSiteProcess>(kSampleSite, kDb, args);
    ASSERT_TRUE(server_->ok());
    site1Port_ = server_->site1Origin().substr(server_->site1Origin().rfind(':') + 1);
    site2Port_ = server_->site2Origin().substr(server_->site2Origin().rfind(':') + 1);
  }

  std::vector<std::string> Args(const std::string& command, int site, const std::string& out,
                                const std::string& pace, const std::string& cities = kWards) {
    std::vector<std::string> args = {command};
    const auto rest =
        CrawlArgs(*server_, kDb, site, {"--prefecture", "13", "--cities", cities}, out, pace);
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  }

  // Runs `crawl --resume` at a slow pace and stops it as `how` says, once it is past the city it
  // started in. Returns how it ended: its exit status, or minus the signal that killed it.
  int RunAndStop(int site, Stop how) {
    const std::optional<JobProgressRecord> before = ReadProgressRecord(out_);
    const int startArea = before ? before->nextArea : 0;
    std::vector<std::string> args = Args("crawl", site, out_, "0.02");
    args.push_back("--resume");
    const pid_t pid = StartProcess(kCli, args, TempPath("err.txt"));
    EXPECT_GT(pid, 0);
    // Past the first city of this run: a newer record.
    auto pastFirstCity = [&]() -> std::optional<JobProgressRecord> {
      const auto r = ReadProgressRecord(out_);
      return r && r->nextArea > startArea ? r : std::nullopt;
    };
    bool reached = false;
    if (how == Stop::kKillAtCityBoundary) {
      reached = WaitUntil([&] { return pastFirstCity().has_value(); });
    } else {
      reached = WaitUntil([&] {
        const auto r = pastFirstCity();
        return r && OfficeLines(out_) >= static_cast<std::size_t>(r->offices) + 3;
      });
    }
    EXPECT_TRUE(reached) << ReadFileBytes(TempPath("err.txt"));
    switch (how) {
      case Stop::kKillAtCityBoundary:
      case Stop::kKillInsideCity:
        ::kill(pid, SIGKILL);
        break;
      case Stop::kSigint:
        ::kill(pid, SIGINT);
        break;
      case Stop::kSiteGone:
        server_->Stop();
        break;
    }
    const int ended = WaitForExit(pid);
    if (how == Stop::kSiteGone)
      StartServer();
    return ended;
  }

  std::string out_, log_;
  std::unique_ptr<SampleSiteProcess> server_;
  std::string site1Port_, site2Port_;
};

TEST_F(CliResume, InterruptedJobsResumedEqualTheServersPrediction) {
  struct Case {
    const char* name;
    std::vector<Stop> stops;
    int wantStatus;  // of each interrupted run
  };
  const Case cases[] = {
      {"kill -9 right after a city", {Stop::kKillAtCityBoundary}, -SIGKILL},
      {"kill -9 inside a city, twice", {Stop::kKillInsideCity, Stop::kKillInsideCity}, -SIGKILL},
      {"SIGINT", {Stop::kSigint}, 2},
      {"the site goes away", {Stop::kSiteGone}, 9},
  };
  for (const int site : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("site " + std::to_string(site) + ": " + c.name);
      Clean();
      StartServer();
      for (const Stop how : c.stops)
        EXPECT_EQ(RunAndStop(site, how), c.wantStatus) << ReadFileBytes(TempPath("err.txt"));
      const std::optional<JobProgressRecord> record = ReadProgressRecord(out_);
      ASSERT_TRUE(record) << "an interrupted job keeps its progress record";
      ASSERT_GE(record->nextArea, 1);
      ASSERT_LT(record->nextArea, static_cast<int>(kWardCodes.size()));
      const std::size_t logFrom = ReadFileBytes(log_).size();

      std::vector<std::string> resume = Args("crawl", site, out_, "0");
      resume.push_back("--resume");
      const ProcessResult run = RunProcess(kCli, resume);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      // Where the job goes on is told first, before any city's line.
      const std::size_t notice = run.err.find("Going on with the unfinished job after ");
      EXPECT_NE(notice, std::string::npos) << run.err;
      EXPECT_LT(notice, run.err.find(" : ")) << run.err;

      std::vector<std::string> expect = Args("expect", site, TempPath("want.csv"), "0");
      ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
      const std::string got = ReadFileBytes(out_), want = ReadFileBytes(TempPath("want.csv"));
      EXPECT_TRUE(got == want) << "the resumed file differs from the prediction (" << got.size()
                               << " vs " << want.size() << " bytes)";
      // Nothing but the CSV is left.
      EXPECT_FALSE(std::filesystem::exists(ProgressRecordPath(out_)));
      EXPECT_FALSE(std::filesystem::exists(ProgressRecordPath(out_) + ".new"));

      // The resumed run asked for the cities from the recorded one on, and for no other.
      const std::vector<std::string> asked = CitiesRequested(log_, logFrom);
      for (std::size_t i = 0; i < kWardCodes.size(); ++i) {
        const bool wasAsked = std::find(asked.begin(), asked.end(), kWardCodes[i]) != asked.end();
        EXPECT_EQ(wasAsked, static_cast<int>(i) >= record->nextArea) << kWardCodes[i];
      }
      server_.reset();
    }
  }
}

// A file with an unfinished job is never started over by accident: without --resume or
// --restart (or with --resume for another selection) the run is refused, touches nothing and
// says which selection the file holds and both ways on.
TEST_F(CliResume, UnfinishedJobIsRefusedWithoutResumeOrRestart) {
  StartServer();
  ASSERT_EQ(RunAndStop(1, Stop::kSigint), 2);
  const std::string csv = ReadFileBytes(out_), record = ReadFileBytes(ProgressRecordPath(out_));
  ASSERT_FALSE(record.empty());
  struct Case {
    const char* name;
    int site;
    std::string cities;
    const char* flag;  // nullptr: neither --resume nor --restart
    const char* says;
  };
  const Case cases[] = {
      {"the other site, --resume", 2, kWards, "--resume", "another selection"},
      {"other cities, --resume", 1, "千代田区,港区", "--resume", "another selection"},
      {"the same selection, no flag", 1, kWards, nullptr, "this selection"},
      {"another selection, no flag", 1, "千代田区", nullptr, "another selection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = Args("crawl", c.site, out_, "0", c.cities);
    if (c.flag)
      args.push_back(c.flag);
    const ProcessResult run = RunProcess(kCli, args);
    EXPECT_EQ(run.exitCode, 64) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(--site 1 --prefecture 13 --cities " + kWards + "; "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("--resume"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--restart"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadFileBytes(out_) == csv);
    EXPECT_EQ(ReadFileBytes(ProgressRecordPath(out_)), record);
  }
  // --restart starts over, whatever the file held.
  std::vector<std::string> restart = Args("crawl", 1, out_, "0", "千代田区");
  restart.push_back("--restart");
  const ProcessResult fresh = RunProcess(kCli, restart);
  EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_EQ(fresh.err.find("Going on"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ProgressRecordPath(out_)));
}

TEST_F(CliResume, ACityOfSeveralResultPagesIsResumedWhole) {
  struct Case {
    int site;
    std::size_t killAfter;  // office lines: inside the first ward's second result page
    const char* firstPage;  // the first ward's first and second result pages in the log
    const char* secondPage;
  };
  // Site 1 lists 100 offices a page (千代田区 142, 港区 101), site 2 30 a page, linking the next.
  const Case cases[] = {
      {1, 105, "m_adr[]=13101 ", "m_adr[]=13101&page=2 "},
      {2, 35, "/agency/tokyo/area/13101/ ", "/agency/tokyo/area/13101/?page=2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("site " + std::to_string(c.site));
    Clean();
    StartServer();
    std::vector<std::string> crawl = Args("crawl", c.site, out_, "0.05", "千代田区,港区");
    crawl.insert(crawl.end(), {"--all-pages", "--resume"});
    const pid_t pid = StartProcess(kCli, crawl, TempPath("err.txt"));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return OfficeLines(out_) >= c.killAfter; }));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(WaitForExit(pid), -SIGKILL);
    const std::optional<JobProgressRecord> record = ReadProgressRecord(out_);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->nextArea, 0) << "the kill came inside the first ward";
    const std::size_t logFrom = ReadFileBytes(log_).size();

    *(std::find(crawl.begin(), crawl.end(), "--pace") + 1) = "0";
    const ProcessResult run = RunProcess(kCli, crawl);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("cities not read whole: 0 (offices not read: 0)"), std::string::npos)
        << run.err;
    std::vector<std::string> expect =
        Args("expect", c.site, TempPath("want.csv"), "0", "千代田区,港区");
    expect.push_back("--all-pages");
    ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
    const std::string got = ReadFileBytes(out_), want = ReadFileBytes(TempPath("want.csv"));
    if (c.site == 1) {
      EXPECT_EQ(OfficeLines(TempPath("want.csv")), 243u);
    }
    EXPECT_TRUE(got == want) << "the resumed file differs from the prediction (" << got.size()
                             << " vs " << want.size() << " bytes)";
    // The ward is the unit: it was read again from its first page.
    const std::string log = ReadFileBytes(log_).substr(logFrom);
    EXPECT_NE(log.find(c.firstPage), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find(c.secondPage), std::string::npos);
    server_.reset();
  }
}

}  // namespace
}  // namespace mv::test
