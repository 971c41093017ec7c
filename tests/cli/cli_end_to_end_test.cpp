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
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "text/sjis_text.h"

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

// Site 2's wards read whole by following each result page's next link, in every form the server
// can write it; where the link may not be followed (another host) or is missing, only the first
// page is read, as the prediction says.
TEST_F(CliEndToEnd, Site2AllPagesFollowsEachFormOfNextLink) {
  struct Case {
    const char* form;
    bool whole;
  };
  const Case cases[] = {
      {"text", true}, {"rel", true},  {"pager", true},       {"absolute", true}, {"relative", true},
      {"amp", true},  {"back", true}, {"other-host", false}, {"none", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SampleSiteProcess server(kSampleSite, kDb, {"--site2-next", c.form});
    ASSERT_TRUE(server.ok());
    const std::string got = TempPath("got.csv"), want = TempPath("want.csv");
    const auto args =
        CrawlArgs(server, kDb, 2, {"--prefecture", "13", "--cities", "千代田区,港区"}, got);
    std::vector<std::string> crawl = {"crawl"};
    crawl.insert(crawl.end(), args.begin(), args.end());
    crawl.push_back("--all-pages");
    std::vector<std::string> expect = {"expect"};
    expect.insert(expect.end(), args.begin(), args.end());
    expect[4] = want;
    expect.insert(expect.end(), {"--all-pages", "--site2-next", c.form});

    const ProcessResult run = RunProcess(kCli, crawl);
    ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string gotBytes = ReadFileBytes(got), wantBytes = ReadFileBytes(want);
    EXPECT_TRUE(gotBytes == wantBytes) << "the CSV differs from the prediction (" << gotBytes.size()
                                       << " vs " << wantBytes.size() << " bytes)";
    EXPECT_EQ(run.err.find("cities not read whole: 0 (offices not read: 0)") != std::string::npos,
              c.whole)
        << run.err;
    std::remove(got.c_str());
    std::remove(want.c_str());
  }
}

// A site that cannot be reached at all on the first pages because of its origin (nothing
// listens, the host is unknown, TLS cannot be spoken) exits 9 naming the origin and pointing at
// the setting, not at a later try.
TEST_F(CliEndToEnd, AnOriginThatCannotBeReachedIsNamedWithTheWayToChangeIt) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  std::string tlsOrigin = server.site1Origin();
  tlsOrigin.replace(0, 4, "https");  // TLS to a server that speaks plain HTTP
  struct Case {
    std::string origin;
    std::string cause;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9", "Connection refused"},
      {"http://no-such-host.invalid", "Could not resolve host"},
      {tlsOrigin, ""},
  };
  for (const Case& c : cases) {
    const std::string out = TempPath("unreachable.csv");
    const ProcessResult r =
        RunProcess(kCli, {"crawl", "--site", "1", "--out", out, "--db", kDb, "--prefectures", "31",
                          "--site1-origin", c.origin, "--pace", "0"});
    EXPECT_EQ(r.exitCode, 9) << r.err;
    EXPECT_NE(r.err.find("Site 1 (Miravel) could not be reached at " + c.origin + ": " + c.cause),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("'miravel-cli config --site1-origin URL'"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Try again later"), std::string::npos) << r.err;
    // Each page tried has its line; a city whose list page failed says so.
    EXPECT_NE(r.err.find("miravel-cli: " + c.origin + "/"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("鳥取県 - 鳥取市 : 一覧ページを取得できませんでした\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("0/0件"), std::string::npos) << r.err;
    const CsvCheck check = CheckOfficeCsv(ReadFileBytes(out));
    EXPECT_TRUE(check.ok) << check.problem;
    EXPECT_TRUE(check.records.empty());
    std::remove(out.c_str());
    std::remove((out + ".miravel-resume").c_str());
  }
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

namespace mv::test {
namespace {

// A prefecture's name selects as its number does, and a designated city's name all its wards:
// the file is the one the numbered selection of those wards gives.
TEST_F(CliEndToEnd, NamesSelectAsNumbersAndWardsDo) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const std::string got = TempPath("named.csv"), want = TempPath("numbered.csv");
  std::vector<std::string> crawl = {"crawl"};
  const auto args =
      CrawlArgs(server, kDb, 2, {"--prefecture", "神奈川県", "--cities", "相模原市"}, got);
  crawl.insert(crawl.end(), args.begin(), args.end());
  std::vector<std::string> expect = {"expect"};
  const auto numbered = CrawlArgs(
      server, kDb, 2,
      {"--prefecture", "14", "--cities", "相模原市緑区,相模原市中央区,相模原市南区"}, want);
  expect.insert(expect.end(), numbered.begin(), numbered.end());
  const ProcessResult run = RunProcess(kCli, crawl);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
  const std::string gotBytes = ReadFileBytes(got), wantBytes = ReadFileBytes(want);
  EXPECT_GT(gotBytes.size(), 1000u);
  EXPECT_TRUE(gotBytes == wantBytes) << gotBytes.size() << " vs " << wantBytes.size() << " bytes";
  std::remove(got.c_str());
  std::remove(want.c_str());
}

}  // namespace
}  // namespace mv::test
