// The command line's contract: help, usage errors, and the outcomes that need no site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;

TEST(CliUsage, HelpPrintsUsageAndSucceeds) {
  const ProcessResult r = RunProcess(kCli, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("miravel-cli crawl --site 1|2 --out FILE"), std::string::npos);
  EXPECT_NE(r.out.find("rebuild-cities"), std::string::npos);
}

TEST(CliUsage, WrongUsageExits64WithAMessageOnStderr) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"fetch"},
      {"crawl", "--out", "x.csv", "--prefectures", "all"},                 // no --site
      {"crawl", "--site", "3", "--out", "x.csv", "--prefectures", "all"},  // bad site
      {"crawl", "--site", "1", "--prefectures", "all"},                    // no --out
      {"crawl", "--site", "1", "--out", "x.csv"},                          // no selection
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "0"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "48"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1,,2"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefecture", "13"},  // no --cities
      {"crawl", "--site", "1", "--out", "x.csv", "--cities", "港区"},    // no --prefecture
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--prefecture", "13",
       "--cities", "港区"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "-1"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "fast"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "1000.5"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--pace", "nan"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--site1-origin",
       "ftp://host"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--site1-origin",
       "http://host/path"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--verbose"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefectures"},
      {"rebuild-cities", "--site", "1", "--out", "x.csv"},
      {"rebuild-cities", "--site", "1", "--resume"},
      {"crawl", "--site", "1", "--out", "x.csv", "--prefecture", "13", "--cities", "存在しない市",
       "--db", kDb},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args)
      joined += a + " ";
    const ProcessResult r = RunProcess(kCli, args);
    EXPECT_EQ(r.exitCode, 64) << joined;
    EXPECT_NE(r.err.find("miravel-cli: "), std::string::npos) << joined;
    EXPECT_TRUE(r.out.empty()) << joined;
  }
}

// A pace beyond the range once overflowed the pause arithmetic; it is a usage error now, the
// largest accepted one is not.
TEST(CliUsage, PaceHasARange) {
  const std::vector<std::string> job = {
      "crawl", "--site", "1", "--out", "x.csv", "--prefectures", "1", "--db", "/nonexistent/mv.db",
      "--pace"};
  std::vector<std::string> args = job;
  args.push_back("1e13");
  const ProcessResult tooLarge = RunProcess(kCli, args);
  EXPECT_EQ(tooLarge.exitCode, 64);
  EXPECT_EQ(tooLarge.err,
            "miravel-cli: --pace takes a number from 0 to 1000, not '1e13'\n"
            "Try 'miravel-cli --help'.\n");
  args.back() = "1000";
  EXPECT_EQ(RunProcess(kCli, args).exitCode, 66);  // past the options, at the database
}

TEST(CliUsage, MissingDatabaseIsReported) {
  const ProcessResult r = RunProcess(kCli, {"crawl", "--site", "1", "--out", "/tmp/x.csv",
                                            "--prefectures", "13", "--db", "/nonexistent/mv.db"});
  EXPECT_EQ(r.exitCode, 66);
  EXPECT_NE(r.err.find("/nonexistent/mv.db"), std::string::npos);
}

TEST(CliUsage, OutputFolderThatDoesNotExistExits3) {
  const ProcessResult r = RunProcess(
      kCli, {"crawl", "--site", "1", "--out", "/nonexistent-dir/out.csv", "--prefectures", "13",
             "--db", kDb, "--site1-origin", "http://127.0.0.1:9"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("/nonexistent-dir/out.csv"), std::string::npos);
}

}  // namespace
}  // namespace mv::test
