// miravel-cli.exe, the Windows build, run under Wine from a folder with a Japanese name (a copy
// of the portable folder: the program and db\mv_data.db): it must find its files there, and a
// crawl against the Linux sample directory server must write exactly the file the server predicts,
// the one the Linux build writes, and a workbook holding exactly that file's values.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

const std::string kWine = MV_WINE;
const std::string kBuiltCli = MV_WINDOWS_CLI;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;
const std::string kCheckWorkbook = MV_WORKBOOK_CHECK;

class CliUnderWine : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kBuiltCli))
      GTEST_SKIP() << "no Windows build (make windows)";
    if (!fs::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
    root_ = fs::path(testing::TempDir()) / ("mv_wine_" + std::to_string(::getpid()));
    folder_ = root_ / "事業所ツール";
    fs::create_directories(folder_ / "db");
    fs::copy_file(kBuiltCli, folder_ / "miravel-cli.exe");
    fs::copy_file(kDb, folder_ / "db" / "mv_data.db");
    cli_ = (folder_ / "miravel-cli.exe").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  ProcessResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {cli_};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(kWine, all);
  }

  fs::path root_;
  fs::path folder_;  // the portable folder, named in Japanese
  std::string cli_;
};

TEST_F(CliUnderWine, FindsItsFilesBesideItInAJapaneseNamedFolder) {
  // The portable layout: the database and the settings are the ones in db\ beside the program,
  // never the user's %LOCALAPPDATA% / %APPDATA%.
  ProcessResult config = Run({"config", "--site1-origin", "http://127.0.0.1:8081"});
  ASSERT_EQ(config.exitCode, 0) << config.err;
  EXPECT_NE(config.out.find("事業所ツール\\db\\mv_data.db"), std::string::npos) << config.out;
  EXPECT_NE(config.out.find("事業所ツール\\db\\mv.ini"), std::string::npos) << config.out;
  EXPECT_NE(config.out.find("http://127.0.0.1:8081"), std::string::npos) << config.out;
  EXPECT_NE(ReadFileBytes((folder_ / "db" / "mv.ini").string()).find("Site1Origin="),
            std::string::npos);

  // Its own database, without --db; Japanese names reach a pipe as UTF-8.
  const ProcessResult list = Run({"list-prefectures"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("13 東京都\r\n"), std::string::npos) << list.out;
}

// The user's interface language (which Wine takes from the locale it runs in) chooses the
// messages' language, from the catalogue built into the program.
TEST_F(CliUnderWine, MessagesFollowTheUsersLanguage) {
  const struct {
    const char* locale;
    const char* message;
  } cases[] = {
      {"ja_JP.UTF-8", "miravel-cli: --site には 1 か 2 を指定します（'3' は指定できません）"},
      {"C.UTF-8", "miravel-cli: --site must be 1 or 2, not '3'"},
  };
  const char* old = ::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    const ProcessResult r = Run({"crawl", "--site", "3", "--out", "x.csv", "--prefectures", "1"});
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.locale << ": " << r.err;
  }
  if (old)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

TEST_F(CliUnderWine, CsvEqualsThePrediction) {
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
    const std::string out = (folder_ / c.outName).string();
    const std::string expected = (root_ / (c.outName + ".expected")).string();
    std::vector<std::string> args = {"crawl"};
    for (const std::string& a : CrawlArgs(server, kDb, c.site, c.selection, out))
      args.push_back(a);
    const ProcessResult run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::string> expect = {"expect"};
    for (const std::string& a : CrawlArgs(server, kDb, c.site, c.selection, expected))
      expect.push_back(a);
    const ProcessResult predicted = RunProcess(kSampleSite, expect);
    ASSERT_EQ(predicted.exitCode, 0) << predicted.err;

    const std::string csv = ReadFileBytes(out);
    EXPECT_GT(csv.size(), 500u);
    EXPECT_TRUE(csv == ReadFileBytes(expected)) << out << " differs from " << expected;
    fs::remove(out);
    fs::remove(expected);
  }
}

// Behind a system proxy that is down (Wine takes it from http_proxy): the sample server on this
// machine is still reached directly, and a site elsewhere fails at the proxy, which is named.
TEST_F(CliUnderWine, ThisMachineIsReachedDirectlyAndAFailedProxyIsNamed) {
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  const std::string proxy = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
  ::setenv("http_proxy", ("http://" + proxy).c_str(), 1);
  const std::string out = (folder_ / "direct.csv").string();
  std::vector<std::string> args = {"crawl"};
  for (const std::string& a :
       CrawlArgs(server, kDb, 2, {"--prefecture", "13", "--cities", "千代田区"}, out))
    args.push_back(a);
  const ProcessResult direct = Run(args);
  EXPECT_EQ(direct.exitCode, 0) << direct.err;

  const ProcessResult viaProxy =
      Run({"crawl", "--site", "2", "--out", (folder_ / "proxy.csv").string(), "--prefecture", "13",
           "--cities", "千代田区", "--site2-origin", "http://offices.example", "--pace", "0"});
  ::unsetenv("http_proxy");
  EXPECT_EQ(viaProxy.exitCode, 9) << viaProxy.err;
  EXPECT_NE(viaProxy.err.find("the proxy " + proxy + " could not be reached"), std::string::npos)
      << viaProxy.err;
  EXPECT_NE(viaProxy.err.find("Check the proxy setting, not the site's origin: the system's "
                              "proxy settings"),
            std::string::npos)
      << viaProxy.err;
}

TEST_F(CliUnderWine, WorkbookUnderAJapaneseNameHoldsThePrediction) {
  if (RunProcess("/usr/bin/python3", {"-c", "import openpyxl"}).exitCode != 0)
    GTEST_SKIP() << "python3-openpyxl is not installed";
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  // A folder and a file name outside the ANSI code page: the journal, the workbook writer's zip
  // container and the rename all take the UTF-8 name.
  const std::string book = (folder_ / "事業所一覧.xlsx").string();
  const std::string expected = (root_ / "expected.csv").string();
  const std::vector<std::string> selection = {"--prefecture", "1", "--cities",
                                              "札幌市中央区,函館市"};
  std::vector<std::string> args = {"crawl"};
  for (const std::string& a : CrawlArgs(server, kDb, 2, selection, book))
    args.push_back(a);
  const ProcessResult run = Run(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;

  std::vector<std::string> expect = {"expect"};
  for (const std::string& a : CrawlArgs(server, kDb, 2, selection, expected))
    expect.push_back(a);
  ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
  const ProcessResult check = RunProcess("/usr/bin/python3", {kCheckWorkbook, book, expected});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_FALSE(fs::exists(book + ".miravel-journal"));
}

// compare, given a workbook and a CSV under Japanese names (the zip reader takes the UTF-8 name),
// reports what the sample directory changed in a month, and its CSV report is the Linux build's.
TEST_F(CliUnderWine, CompareReadsAWorkbookUnderAJapaneseName) {
  const std::string older = (folder_ / "前回.csv").string(),
                    newerCsv = (root_ / "今回.csv").string(),
                    newer = (folder_ / "今回.xlsx").string(),
                    report = (folder_ / "変更.csv").string();
  const std::vector<std::string> selection = {
      "--site", "1", "--db", kDb, "--prefecture", "1", "--cities", "函館市,小樽市,旭川市"};
  for (const auto& [month, out] : {std::pair{"1", older}, std::pair{"2", newerCsv}}) {
    std::vector<std::string> expect = {"expect",
                                       "--month",
                                       month,
                                       "--out",
                                       out,
                                       "--site1-origin",
                                       "http://127.0.0.1:8081",
                                       "--site2-origin",
                                       "http://127.0.0.2:8082"};
    expect.insert(expect.end(), selection.begin(), selection.end());
    ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
  }
  // Wine reaches the Linux files through drive Z: (a bare "/tmp/…" would read as a Windows-style
  // option "/tmp" to the option parser).
  const auto z = [](const std::string& path) { return "Z:" + path; };
  ASSERT_EQ(Run({"convert", z(newerCsv), z(newer)}).exitCode, 0);
  std::vector<std::string> predict = {"expect", "--changes"};
  predict.insert(predict.end(), selection.begin(), selection.end());
  const ProcessResult predicted = RunProcess(kSampleSite, predict);
  ASSERT_EQ(predicted.exitCode, 0) << predicted.err;

  const ProcessResult compared = Run({"compare", z(older), z(newer), "--out", z(report)});
  ASSERT_EQ(compared.exitCode, 0) << compared.err;
  std::string out = compared.out;
  for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;)
    out.erase(at, 1);
  EXPECT_EQ(out.substr(0, predicted.out.size()), predicted.out);
  const std::string linuxReport = (root_ / "linux.csv").string();
  ASSERT_EQ(RunProcess(MV_LINUX_CLI, {"compare", older, newerCsv, "--out", linuxReport}).exitCode,
            0);
  EXPECT_EQ(ReadFileBytes(report), ReadFileBytes(linuxReport));
}

}  // namespace
}  // namespace mv::test
