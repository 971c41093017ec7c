// The command line under faults of the directory sites and of the machine: every job ends, the
// file stays a well-formed office CSV, and no office carries another office's data.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/csv_check.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;
constexpr std::size_t kDetailUrl = 16;  // column 17

using Records = std::vector<std::vector<std::string>>;

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_fault_" + std::to_string(::getpid()) + "_" + name;
}

// The records the server's data predicts for a job without faults.
Records Predicted(const SampleSiteProcess& server, int site,
                  const std::vector<std::string>& selection) {
  const std::string want = TempPath("want.csv");
  std::vector<std::string> args = {"expect"};
  const auto crawl = CrawlArgs(server, kDb, site, selection, want);
  args.insert(args.end(), crawl.begin(), crawl.end());
  const ProcessResult r = RunProcess(kSampleSite, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  CsvCheck check = CheckOfficeCsv(ReadFileBytes(want));
  std::remove(want.c_str());
  EXPECT_TRUE(check.ok) << check.problem;
  return check.records;
}

// Every record belongs to a predicted office, in the predicted order, at most once, and each of
// its values is that office's own value, or empty, or the start of it (a page cut short).
void ExpectOnlyOwnData(const Records& got, const Records& want, const std::string& label) {
  std::size_t next = 0;
  for (const auto& record : got) {
    std::size_t w = next;
    while (w < want.size() && want[w][kDetailUrl] != record[kDetailUrl])
      ++w;
    ASSERT_LT(w, want.size()) << label << ": unexpected or repeated office " << record[kDetailUrl];
    for (std::size_t c = 0; c < record.size(); ++c) {
      EXPECT_EQ(want[w][c].compare(0, record[c].size(), record[c]), 0)
          << label << ": column " << c + 1 << " of " << record[kDetailUrl]
          << " is not the office's own value";
    }
    next = w + 1;
  }
}

class FaultSuite : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
  }
};

const std::vector<std::string> kSite1Cities = {"--prefecture", "13", "--cities",
                                               "千代田区,中央区,港区"};
const std::vector<std::string> kSite2Cities = {"--prefecture", "13", "--cities",
                                               "千代田区,中央区,港区"};

// Faults of single pages: the job goes on to the end. A fault that passes is tried again, so
// the file is the one without faults; a page that stays wrong is an incomplete record, its own
// line on standard error, and exit status 4.
TEST_F(FaultSuite, PageFaultsEndTheJobWithAWellFormedFile) {
  struct Case {
    std::vector<std::string> switches;
    bool exact;    // the fault changes nothing in the file
    int exitCode;  // 0: every page fetched in the end; 4: some could not be
  };
  const Case cases[] = {
      {{"--fault-500", "3"}, true, 0},
      {{"--fault-reset", "4"}, true, 0},
      {{"--fault-reset", "5", "--fault-500", "7"}, true, 0},
      {{"--fault-cut", "3"}, true, 0},
      {{"--fault-garbage", "3"}, false, 0},  // an answer like any other: final
      {{"--fault-redirect", "2"}, true, 0},
      {{"--fault-redirect-loop", "5"}, false, 4},
      {{"--fault-big", "40", "--big-mb", "20"}, true, 0},
      {{"--fault-stall", "30", "--stall-seconds", "1"}, true, 0},
  };
  for (const Case& c : cases) {
    SampleSiteProcess server(kSampleSite, kDb, c.switches);
    ASSERT_TRUE(server.ok());
    for (int site : {1, 2}) {
      std::string label = "site " + std::to_string(site);
      for (const auto& s : c.switches)
        label += " " + s;
      const auto& selection = site == 1 ? kSite1Cities : kSite2Cities;
      const std::string out = TempPath("page.csv");
      std::vector<std::string> args = {"crawl"};
      const auto crawl = CrawlArgs(server, kDb, site, selection, out);
      args.insert(args.end(), crawl.begin(), crawl.end());
      const ProcessResult r = RunProcess(kCli, args);
      const std::string bytes = ReadFileBytes(out);
      const CsvCheck check = CheckOfficeCsv(bytes);
      EXPECT_TRUE(check.ok) << label << ": " << check.problem;
      EXPECT_EQ(r.exitCode, c.exitCode) << label << r.err;
      const bool failureLines = r.err.find(" attempts)\n") != std::string::npos;
      EXPECT_EQ(failureLines, c.exitCode == 4) << label << r.err;
      EXPECT_EQ(r.err.find("incomplete records: 0\n") != std::string::npos, c.exitCode == 0)
          << label << r.err;
      const Records want = Predicted(server, site, selection);
      if (c.exact) {
        EXPECT_EQ(check.records, want) << label;
      } else {
        EXPECT_GT(check.records.size(), 0u) << label;
        ExpectOnlyOwnData(check.records, want, label);
      }
      std::remove(out.c_str());
    }
  }
}

// A page that stops sending for longer than the stall time-out ends its transfer; the job goes on.
TEST_F(FaultSuite, StallLongerThanTheTimeoutEndsTheTransferAndTheJobGoesOn) {
  // 千代田区 of site 2 is one list page and 30 detail pages: one of them stalls.
  SampleSiteProcess server(kSampleSite, kDb, {"--fault-stall", "20", "--stall-seconds", "40"});
  ASSERT_TRUE(server.ok());
  const std::vector<std::string> selection = {"--prefecture", "13", "--cities", "千代田区"};
  const std::string out = TempPath("stall.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl = CrawlArgs(server, kDb, 2, selection, out);
  args.insert(args.end(), crawl.begin(), crawl.end());
  const ProcessResult r = RunProcess(kCli, args);
  const CsvCheck check = CheckOfficeCsv(ReadFileBytes(out));
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The stalled page is asked for again and arrives whole.
  EXPECT_EQ(check.records, Predicted(server, 2, selection));
  std::remove(out.c_str());
}

// The file-size limit is reached while writing: exit status 3, and the file holds the lines
// written before, whole, with no part of the line that did not fit. The limit holds for every
// file the program writes, so it is set above the size of any page of the job.
TEST_F(FaultSuite, FileSizeLimitReachedWhileWritingExits3WithWholeLines) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  constexpr rlim_t kLimit = 64 * 1024;
  const std::vector<std::string> selection = {"--prefecture", "13", "--cities",
                                              "千代田区,中央区,港区,新宿区,文京区,台東区,墨田区"};
  const std::string out = TempPath("limit.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl = CrawlArgs(server, kDb, 2, selection, out);
  args.insert(args.end(), crawl.begin(), crawl.end());
  const int code = WaitForExit(StartProcess(kCli, args, {}, kLimit));
  EXPECT_EQ(code, 3);
  const std::string bytes = ReadFileBytes(out);
  EXPECT_LE(bytes.size(), kLimit);
  const CsvCheck check = CheckOfficeCsv(bytes);
  EXPECT_TRUE(check.ok) << check.problem;
  const Records want = Predicted(server, 2, selection);
  ASSERT_GT(check.records.size(), 0u);
  ASSERT_LT(check.records.size(), want.size());
  EXPECT_EQ(check.records, Records(want.begin(), want.begin() + check.records.size()));
  std::remove(out.c_str());
}

// Killed outright mid-job: every finished line is in the file and no line is cut.
TEST_F(FaultSuite, KillMinus9MidJobLeavesOnlyWholeLines) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const std::string out = TempPath("kill.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl = CrawlArgs(server, kDb, 2, kSite2Cities, out, "0.05");
  args.insert(args.end(), crawl.begin(), crawl.end());
  const pid_t pid = StartProcess(kCli, args);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline &&
         CheckOfficeCsv(ReadFileBytes(out)).records.size() < 3)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGKILL);
  EXPECT_EQ(WaitForExit(pid), -SIGKILL);
  const CsvCheck check = CheckOfficeCsv(ReadFileBytes(out));
  EXPECT_TRUE(check.ok) << check.problem;
  const Records want = Predicted(server, 2, kSite2Cities);
  ASSERT_GE(check.records.size(), 3u);
  ASSERT_LE(check.records.size(), want.size());
  EXPECT_EQ(check.records, Records(want.begin(), want.begin() + check.records.size()));
  std::remove(out.c_str());
}

}  // namespace
}  // namespace mv::test
