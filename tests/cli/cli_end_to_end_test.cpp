// The command line against the sample directory server: the CSV must be exactly the file the
// server's own data predicts.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/csv_check.h"
#include "text/sjis_text.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_e2e_" + std::to_string(::getpid()) + "_" + name;
}

class CliEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
  }
};

TEST_F(CliEndToEnd, CsvEqualsTheServersPrediction) {
  struct Case {
    int site;
    std::vector<std::string> selection;  // and the flags both programs take
  };
  const Case cases[] = {
      {1, {"--prefecture", "13", "--cities", "千代田区,港区,新宿区,渋谷区"}},
      {1, {"--prefectures", "31,32"}},
      // Wards of more than one result page, read whole.
      {1, {"--prefecture", "13", "--cities", "千代田区,港区,新宿区,渋谷区", "--all-pages"}},
      {2, {"--prefecture", "13", "--cities", "千代田区,港区,新宿区,渋谷区"}},
      {2, {"--prefectures", "31,32"}},
  };
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  for (const Case& c : cases) {
    std::string label = "site " + std::to_string(c.site);
    for (const auto& s : c.selection)
      label += " " + s;
    const std::string got = TempPath("got.csv"), want = TempPath("want.csv");
    std::vector<std::string> crawl = {"crawl"};
    const auto args = CrawlArgs(server, kDb, c.site, c.selection, got);
    crawl.insert(crawl.end(), args.begin(), args.end());
    std::vector<std::string> expect = {"expect"};
    expect.insert(expect.end(), args.begin(), args.end());
    expect[expect.size() - args.size() + 3] = want;  // --out of the prediction

    const ProcessResult run = RunProcess(kCli, crawl);
    const ProcessResult predicted = RunProcess(kSampleSite, expect);
    ASSERT_EQ(predicted.exitCode, 0) << label << predicted.err;
    const std::string gotBytes = ReadFileBytes(got), wantBytes = ReadFileBytes(want);
    const CsvCheck check = CheckOfficeCsv(gotBytes);
    EXPECT_TRUE(check.ok) << label << ": " << check.problem;
    EXPECT_GT(check.records.size(), 0u) << label;
    EXPECT_EQ(run.exitCode, check.records.empty() ? 1 : 0) << label << run.err;
    EXPECT_TRUE(gotBytes == wantBytes)
        << label << ": the CSV differs from the prediction (" << gotBytes.size() << " vs "
        << wantBytes.size() << " bytes)";
    // Every office the pages list is read; without --all-pages some are beyond the first page.
    if (std::find(c.selection.begin(), c.selection.end(), "--all-pages") != c.selection.end()) {
      EXPECT_NE(run.err.find("cities not read whole: 0 (offices not read: 0)"), std::string::npos)
          << run.err;
    }
    // A plain line per finished city off a terminal, in UTF-8.
    EXPECT_NE(run.err.find(" - "), std::string::npos) << label;
    EXPECT_NE(run.err.find("件\n"), std::string::npos) << label;
    std::remove(got.c_str());
    std::remove(want.c_str());
  }
}

TEST(CliOutcome, NothingListeningAtTheOriginExits9) {
  const std::string out = TempPath("unreachable.csv");
  const ProcessResult r =
      RunProcess(kCli, {"crawl", "--site", "1", "--out", out, "--db", kDb, "--prefectures", "31",
                        "--site1-origin", "http://127.0.0.1:9", "--pace", "0"});
  EXPECT_EQ(r.exitCode, 9) << r.err;
  // The message names the cause, and each page tried has its line.
  EXPECT_NE(r.err.find("サイトへのアクセスができませんでした。（Connection refused）"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("miravel-cli: http://127.0.0.1:9/"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": Connection refused (4 attempts)\n"), std::string::npos) << r.err;
  const CsvCheck check = CheckOfficeCsv(ReadFileBytes(out));
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_TRUE(check.records.empty());
  std::remove(out.c_str());
}

TEST_F(CliEndToEnd, SigintLeavesAClosedFileOfWholeLinesAndExits2) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const std::string out = TempPath("sigint.csv");
  std::vector<std::string> args = {"crawl"};
  const auto crawl =
      CrawlArgs(server, kDb, 1, {"--prefecture", "13", "--cities", "千代田区,港区"}, out, "0.2");
  args.insert(args.end(), crawl.begin(), crawl.end());
  const pid_t pid = StartProcess(kCli, args);
  ASSERT_GT(pid, 0);
  // Wait until some offices are written, then interrupt.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const CsvCheck partial = CheckOfficeCsv(ReadFileBytes(out));
    if (partial.records.size() >= 2)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid), 2);
  const CsvCheck check = CheckOfficeCsv(ReadFileBytes(out));
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_GE(check.records.size(), 2u);
  std::remove(out.c_str());
}

}  // namespace
}  // namespace mv::test
