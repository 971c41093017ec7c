// One language per run: the command line's own messages follow the locale (Japanese under a
// Japanese one, English otherwise), while the per-city lines keep the window's text everywhere.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/mo_catalogue.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

// Sets LC_ALL for the programs a test starts, and puts the old value back after.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) {
    if (const char* old = ::getenv("LC_ALL"))
      old_ = old, hadOld_ = true;
    ::setenv("LC_ALL", locale, 1);
    ::unsetenv("LANGUAGE");
  }
  ~ScopedLocale() {
    if (hadOld_)
      ::setenv("LC_ALL", old_.c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

struct Language {
  const char* locale;
  std::vector<std::string> summary;  // lines the job's summary holds
  std::string usage;                 // the message of `crawl --site 3`
  std::string refused;               // the cause in a failure line for a refused connection
  std::string other;                 // text of the other language that must not appear
  // A job's file in a folder that is not there ({} is the file), and an area database that is
  // no database: the library's failures with the system's and the database's reasons.
  std::string unwritable;
  std::string notADatabase;
};

const Language kLanguages[] = {
    {"ja_JP.UTF-8",
     {"書き出した事業所：", "要求したページ：", "再試行：", "1ページ目に収まらなかった市区町村："},
     "miravel-cli: --site には 1 か 2 を指定します（'3' は指定できません）",
     ": 接続が拒否されました（4回試行）\n",
     "offices written",
     "miravel-cli: {} に書き込めません：フォルダが見つかりません\n",
     "miravel-cli: 地域データベース {} "
     "を読み込めません：データベースのファイルではないか、壊れています\n"},
    {"C.UTF-8",
     {"offices written: ", "pages requested: ", "retries: ",
      "cities with more offices than their first list page: "},
     "miravel-cli: --site must be 1 or 2, not '3'",
     ": Connection refused (4 attempts)\n",
     "書き出した",
     "miravel-cli: cannot create {}: No such file or directory\n",
     "miravel-cli: area database: file is not a database"},
};

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_lang_" + std::to_string(::getpid()) + "_" + name;
}

TEST(CliLanguage, JobSummaryAndNoticesFollowTheLocale) {
  if (!std::filesystem::exists(kSampleSite))
    GTEST_SKIP() << "sample-site is not built";
  SampleSiteProcess server(kSampleSite, kDb);
  ASSERT_TRUE(server.ok());
  for (const Language& language : kLanguages) {
    ScopedLocale locale(language.locale);
    const std::string out = TempPath("job.csv");
    std::vector<std::string> args = {"crawl"};
    const auto crawl =
        CrawlArgs(server, kDb, 2, {"--prefecture", "13", "--cities", "千代田区"}, out);
    args.insert(args.end(), crawl.begin(), crawl.end());
    const ProcessResult run = RunProcess(kCli, args);
    EXPECT_EQ(run.exitCode, 0) << language.locale << run.err;
    for (const std::string& line : language.summary)
      EXPECT_NE(run.err.find(line), std::string::npos) << language.locale << ": " << run.err;
    EXPECT_EQ(run.err.find(language.other), std::string::npos) << language.locale << run.err;
    // The per-city line is the window's status text in every language.
    EXPECT_NE(run.err.find("東京都 - 千代田区 : "), std::string::npos) << run.err;
    std::remove(out.c_str());
  }
}

TEST(CliLanguage, UsageErrorsAndFailureCausesFollowTheLocale) {
  for (const Language& language : kLanguages) {
    ScopedLocale locale(language.locale);
    const ProcessResult usage =
        RunProcess(kCli, {"crawl", "--site", "3", "--out", "x.csv", "--prefectures", "1"});
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_EQ(usage.err.rfind(language.usage + "\n", 0), 0u) << language.locale << usage.err;

    const std::string out = TempPath("refused.csv");
    const ProcessResult refused =
        RunProcess(kCli, {"crawl", "--site", "1", "--out", out, "--db", kDb, "--prefectures", "31",
                          "--site1-origin", "http://127.0.0.1:9", "--pace", "0"});
    EXPECT_EQ(refused.exitCode, 9);
    // The failure line keeps its shape; only the cause is in the run's language.
    EXPECT_NE(refused.err.find("miravel-cli: http://127.0.0.1:9/"), std::string::npos);
    EXPECT_NE(refused.err.find(language.refused), std::string::npos)
        << language.locale << refused.err;
    EXPECT_EQ(refused.err.find(language.other), std::string::npos) << refused.err;
    std::remove(out.c_str());
  }
}

// convert's refusals: an input that is not there, one that is not an office list, and a target
// that is not a workbook.
TEST(CliLanguage, ConvertMessagesFollowTheLocale) {
  const std::string notAList = TempPath("not_a_list.csv");
  std::ofstream(notAList, std::ios::binary | std::ios::trunc) << "a,b,c\r\n";
  const std::string missing = TempPath("none.csv");
  const std::string book = TempPath("out.xlsx");
  const struct {
    const char* locale;
    std::string missingInput, notAList, notAWorkbook;
  } cases[] = {
      {"ja_JP.UTF-8", "miravel-cli: " + missing + " を読めません：ファイルが見つかりません\n",
       "miravel-cli: " + notAList +
           "：1行目：事業所一覧の見出しの行ではありません（miravel が書いた CSV "
           "ファイルではありません）\n",
       "miravel-cli: convert はブックを書きます：OUT は .xlsx で終わる名前にします（'" + notAList +
           "' は指定できません）\n"},
      {"C.UTF-8", "miravel-cli: cannot read " + missing + ": No such file or directory\n",
       "miravel-cli: " + notAList +
           ": line 1: the first line is not the header of an office list (not a CSV file "
           "written by miravel)\n",
       "miravel-cli: convert writes a workbook: OUT must end in .xlsx, not '" + notAList + "'\n"},
  };
  for (const auto& c : cases) {
    ScopedLocale locale(c.locale);
    const ProcessResult noInput = RunProcess(kCli, {"convert", missing, book});
    EXPECT_EQ(noInput.exitCode, 66);
    EXPECT_EQ(noInput.err, c.missingInput) << c.locale;
    const ProcessResult refused = RunProcess(kCli, {"convert", notAList, book});
    EXPECT_EQ(refused.exitCode, 65);
    EXPECT_EQ(refused.err, c.notAList) << c.locale;
    const ProcessResult usage = RunProcess(kCli, {"convert", missing, notAList});
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_EQ(usage.err.rfind(c.notAWorkbook, 0), 0u) << c.locale << usage.err;
  }
  std::remove(notAList.c_str());
}

std::string WithPath(std::string pattern, const std::string& path) {
  const std::size_t at = pattern.find("{}");
  return at == std::string::npos ? pattern : pattern.replace(at, 2, path);
}

// The system's own texts come in the run's language as well, never as question marks.
TEST(CliLanguage, FileFailuresFollowTheLocale) {
  const std::string notADb = TempPath("not_a_database.db");
  std::ofstream(notADb, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  const std::string missingFolder = TempPath("no_such_folder");
  for (const Language& language : kLanguages) {
    ScopedLocale locale(language.locale);
    for (const char* name : {"job.csv", "job.xlsx"}) {
      const std::string out = missingFolder + "/" + name;
      const ProcessResult run =
          RunProcess(kCli, {"crawl", "--site", "1", "--out", out, "--db", kDb, "--prefectures",
                            "31", "--site1-origin", "http://127.0.0.1:9", "--pace", "0"});
      EXPECT_EQ(run.exitCode, 3) << language.locale << run.err;
      const std::string named = std::string(language.locale) == "C.UTF-8" && out.back() == 'x'
                                    ? out + ".miravel-journal"
                                    : out;
      EXPECT_NE(run.err.find(WithPath(language.unwritable, named)), std::string::npos)
          << language.locale << run.err;
      EXPECT_EQ(run.err.find("??"), std::string::npos) << run.err;
    }
    // A job that reached nothing leaves its CSV with the header line: enough to convert.
    const std::string csv = TempPath("header_only.csv");
    RunProcess(kCli, {"crawl", "--site", "1", "--out", csv, "--db", kDb, "--prefectures", "31",
                      "--site1-origin", "http://127.0.0.1:9", "--pace", "0", "--restart"});
    const ProcessResult converted =
        RunProcess(kCli, {"convert", csv, missingFolder + "/converted.xlsx"});
    EXPECT_EQ(converted.exitCode, 3) << converted.err;
    // The workbook library's own line stays out of the error stream.
    EXPECT_EQ(converted.err.find("[ERROR]"), std::string::npos) << converted.err;
    std::remove(csv.c_str());

    const ProcessResult listed =
        RunProcess(kCli, {"list-cities", "--db", notADb, "--prefecture", "31"});
    EXPECT_EQ(listed.exitCode, 66);
    EXPECT_EQ(listed.err.rfind(WithPath(language.notADatabase, notADb), 0), 0u)
        << language.locale << listed.err;
  }
  std::remove(notADb.c_str());
}

// The reader of the built-in catalogue (the Windows program's): both byte orders msgfmt
// writes, and blocks that are not catalogues.
TEST(MoCatalogue, FindsTranslationsInEitherByteOrder) {
  for (const char* path : {MV_JA_MO, MV_JA_MO_BIG_ENDIAN}) {
    const std::string bytes = ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty()) << path;
    const cli::MoCatalogue catalogue(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size());
    ASSERT_FALSE(catalogue.Empty()) << path;
    const char* found = catalogue.Find("offices written: {1}");
    ASSERT_NE(found, nullptr) << path;
    EXPECT_STREQ(found, "書き出した事業所：{1}件");
    EXPECT_STREQ(catalogue.Find("Done."), "終了");
    EXPECT_EQ(catalogue.Find("not a message of the catalogue"), nullptr);
    EXPECT_EQ(catalogue.Find(""), nullptr);  // the header is no translation
    // Cut short, the tables point outside the block: nothing is read from there.
    const cli::MoCatalogue cut(reinterpret_cast<const unsigned char*>(bytes.data()), 64);
    EXPECT_EQ(cut.Find("Done."), nullptr);
  }
  const unsigned char notACatalogue[] = "plain text, not a catalogue";
  EXPECT_TRUE(cli::MoCatalogue(notACatalogue, sizeof notACatalogue).Empty());
}

}  // namespace
}  // namespace mv::test
