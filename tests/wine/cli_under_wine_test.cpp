// miravel-cli.exe, the Windows build, run under Wine against the Linux sample directory server:
// its CSV must be exactly the file the server predicts for the Windows code page table, and its
// workbook hold exactly that file's values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

const std::string kWine = MV_WINE;
const std::string kCli = MV_WINDOWS_CLI;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;
const std::string kCheckWorkbook = MV_WORKBOOK_CHECK;

class CliUnderWine : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli))
      GTEST_SKIP() << "no Windows build (make windows)";
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
  }
};

TEST_F(CliUnderWine, CsvEqualsThePredictionForTheWindowsTable) {
  struct Case {
    int site;
    std::vector<std::string> selection;
    std::string outName;  // a Japanese name goes through the UTF-16 edges of the program
  };
  const Case cases[] = {
      {1, {"--prefecture", "13", "--cities", "千代田区,港区,新宿区,渋谷区"}, "site1.csv"},
      {2, {"--prefecture", "13", "--cities", "千代田区,港区,新宿区,渋谷区"}, "事業所一覧.csv"},
      {2, {"--prefectures", "31,32"}, "site2_prefectures.csv"},
  };
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE("site " + std::to_string(c.site) + " " + c.selection.back());
    const std::string out =
        testing::TempDir() + "mv_wine_" + std::to_string(::getpid()) + "_" + c.outName;
    const std::string expected = out + ".expected";
    std::vector<std::string> args = {kCli, "crawl"};
    for (const std::string& a : CrawlArgs(server, kDb, c.site, c.selection, out))
      args.push_back(a);
    const ProcessResult run = RunProcess(kWine, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::string> expect = {"expect"};
    for (const std::string& a : CrawlArgs(server, kDb, c.site, c.selection, expected))
      expect.push_back(a);
    expect.insert(expect.end(), {"--cp932", "windows"});
    const ProcessResult predicted = RunProcess(kSampleSite, expect);
    ASSERT_EQ(predicted.exitCode, 0) << predicted.err;

    const std::string csv = ReadFileBytes(out);
    EXPECT_GT(csv.size(), 500u);
    EXPECT_TRUE(csv == ReadFileBytes(expected)) << out << " differs from " << expected;
    std::filesystem::remove(out);
    std::filesystem::remove(expected);
  }
}

TEST_F(CliUnderWine, WorkbookUnderAJapaneseNameHoldsThePrediction) {
  if (RunProcess("/usr/bin/python3", {"-c", "import openpyxl"}).exitCode != 0)
    GTEST_SKIP() << "python3-openpyxl is not installed";
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  // A folder and a file name outside the ANSI code page: the journal, the workbook writer's
  // zip container and the rename all take the UTF-8 name.
  const std::string dir = testing::TempDir() + "mv_wine_" + std::to_string(::getpid()) + "_保存先";
  std::filesystem::create_directories(dir);
  const std::string book = dir + "/事業所一覧.xlsx", expected = dir + "/expected.csv";
  const std::vector<std::string> selection = {"--prefecture", "1", "--cities",
                                              "札幌市中央区,函館市"};
  std::vector<std::string> args = {kCli, "crawl"};
  for (const std::string& a : CrawlArgs(server, kDb, 2, selection, book))
    args.push_back(a);
  const ProcessResult run = RunProcess(kWine, args);
  EXPECT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> expect = {"expect"};
  for (const std::string& a : CrawlArgs(server, kDb, 2, selection, expected))
    expect.push_back(a);
  expect.insert(expect.end(), {"--cp932", "windows"});
  ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
  const ProcessResult check = RunProcess("/usr/bin/python3", {kCheckWorkbook, book, expected});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_FALSE(std::filesystem::exists(book + ".miravel-journal"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mv::test
