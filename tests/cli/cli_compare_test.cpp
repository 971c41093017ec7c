// miravel-cli compare as a user runs it: its summary lines, the report read back (the workbook
// by an independent reader: sheets, header, highlighted cells and their comments; the CSV by its
// bytes), and every exit status with the inputs left as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "officefile/office_record.h"
#include "officefile/resume_record.h"
#include "support/run_process.h"
#include "support/sample_site_process.h"
#include "support/test_files.h"
#include "text/sjis_text.h"

namespace mv::test {
namespace {

const std::string kCli = MV_CLI_PATH;
const std::string kCheck = MV_COMPARISON_CHECK;
const std::string kPython = "/usr/bin/python3";
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

using Values = std::vector<std::string>;

// The process id keeps apart the files of test runs started at the same time.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_cli_compare_" + std::to_string(::getpid()) + "_" + name;
}

// Builds the 17 values of one office. The code joins 13103 for 港区, otherwise 13101, with 1000 + n,
// so office 3 of 千代田区 is 131011003 with telephone 03-0000-1003. The last value is the detail URL,
// whose path takes site 1's or site 2's form; it is the only value that differs between the two
// sites' files written here.
Values Office(int n, const std::string& city, int site = 1) {
  const std::string code = (city == "港区" ? "13103" : "13101") + std::to_string(1000 + n);
  return {code,
          "あおば不動産" + std::to_string(n),
          "",
          "",
          "100-0001",
          "東京都" + city + "本町1-" + std::to_string(n),
          "03-0000-" + std::to_string(1000 + n),
          "",
          "",
          "",
          "",
          "山田 太郎",
          "",
          "東京都知事(1)第" + std::to_string(n) + "号",
          "",
          "",
          "http://127.0.0.1:8081" +
              (site == 1 ? "/search/velkan/agent/" + code : "/agency/" + code + "/")};
}

// Writes a whole office CSV as the crawler does: the header, then each office with its values
// turned to Shift_JIS and formatted, every line ended by CRLF.
void WriteCsv(const std::string& path, const std::vector<Values>& offices) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CsvHeaderLine() << "\r\n";
  for (const Values& o : offices) {
    OfficeRecord record;
    for (std::size_t c = 0; c < o.size(); ++c)
      record.col[c] = Sjis(o[c]);
    out << FormatOfficeLine(record) << "\r\n";
  }
}

class CliCompare : public testing::Test {
 protected:
  void SetUp() override {
    // The older run: offices 1-4 of 千代田区 and 1-2 of 港区. The newer one: office 2 gone,
    // office 3's telephone and representative changed, office 5 new, 港区 not read, 新宿区 read.
    std::vector<Values> older = {Office(1, "千代田区"), Office(2, "千代田区"),
                                 Office(3, "千代田区"), Office(4, "千代田区"),
                                 Office(1, "港区"),     Office(2, "港区")};
    // Expected counts: office 5 is new, office 2 gone, office 3 changed, and offices 1 and 4
    // unchanged. The two offices of 港区 and the one of 新宿区 are left out, because each of those
    // cities appears in one file only.
    std::vector<Values> newer = {Office(1, "千代田区"), Office(3, "千代田区"),
                                 Office(4, "千代田区"), Office(5, "千代田区"), Office(7, "新宿区")};
    // newer[1] is office 3, since office 2 was left out of the newer list.
    newer[1][kColTel] = "03-9999-0000";
    newer[1][kColRepresentative] = "";
    WriteCsv(older_, older);
    WriteCsv(newer_, newer);
  }
  void TearDown() override {
    // Removes only the files with fixed names; tests that make other files remove them themselves.
    for (const std::string& p : {older_, newer_, TempPath("report.xlsx"), TempPath("report.csv")})
      std::filesystem::remove(p);
  }
  ProcessResult Compare(const std::string& a, const std::string& b, const std::string& out) {
    return RunProcess(kCli, {"compare", a, b, "--out", out});
  }

  const std::string older_ = TempPath("2026-11.csv");
  const std::string newer_ = TempPath("2026-12.csv");
};

TEST_F(CliCompare, WorkbookReportShowsEachCategoryAndTheChangedCells) {
  const std::string report = TempPath("report.xlsx");
  const ProcessResult r = Compare(older_, newer_, report);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The summary goes to standard output and names each city that only one file holds.
  EXPECT_EQ(r.out,
            "New: 1\nGone: 1\nChanged: 1\nUnchanged: 2\n"
            "Cities only the older file holds (not compared): 東京都港区\n"
            "Cities only the newer file holds (not compared): 東京都新宿区\n"
            "Report written to " +
                report + ".\n");
  // The workbook is read by a separate Python script, so this part is skipped where openpyxl is
  // missing.
  if (RunProcess(kPython, {"-c", "import openpyxl"}).exitCode != 0)
    GTEST_SKIP() << "python3-openpyxl is not installed";
  const ProcessResult seen = RunProcess(kPython, {kCheck, report});
  ASSERT_EQ(seen.exitCode, 0) << seen.err;
  // The changed sheet's filter reaches column S where the others stop at Q, because its rows carry
  // two more columns (19 against 17); each highlighted cell's comment gives the older value.
  for (const std::string line : {
           "sheets 概要,新規,掲載終了,変更",
           "sheet 新規 rows 1 header-bold True frozen A2 filter A1:Q2 text-cells-only True",
           "sheet 掲載終了 rows 1 header-bold True frozen A2 filter A1:Q2 text-cells-only True",
           "sheet 変更 rows 1 header-bold True frozen A2 filter A1:S2 text-cells-only True",
           "changed 2 電話番号 fill FFEB9C comment 前回: 03-0000-1003",
           "changed 2 代表者 fill FFEB9C comment 前回: 山田 太郎",
           "row 2 changed-columns 電話番号、代表者 before 電話番号：03-0000-1003 / 代表者：山田 "
           "太郎",
           "summary 新規 1",
           "summary 掲載終了 1",
           "summary 変更 1",
           "summary 変更なし 2",
           "summary 東京都 港区 前回のみ",
           "summary 東京都 新宿区 今回のみ",
       }) {
    // Each line must appear whole, newline included, so a line that merely begins another one does
    // not pass.
    EXPECT_NE(seen.out.find(line + "\n"), std::string::npos) << line << "\nin:\n" << seen.out;
  }
  // Only the two changed cells are highlighted.
  std::size_t highlighted = 0;
  // Counts lines that begin with "changed"; stepping past each match keeps the same match from
  // being counted twice.
  for (std::size_t at = 0; (at = seen.out.find("\nchanged ", at)) != std::string::npos; ++at)
    ++highlighted;
  EXPECT_EQ(highlighted, 2u) << seen.out;
}

TEST_F(CliCompare, CsvReportHasCategoryAndChangedColumns) {
  const std::string report = TempPath("report.csv");
  const ProcessResult r = Compare(older_, newer_, report);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The CSV report is Shift_JIS on disk; it is turned into UTF-8 so it can be compared with the
  // literal header.
  const std::string text = SjisToUtf8(ReadFileBytes(report));
  const std::string header =
      "\"区分\",\"会社コード\",\"会社名\",\"会社紹介\",\"サービス内容\",\"郵便番号\",\"住所\","
      "\"電話番号\",\"FAX番号\",\"交通\",\"営業時間\",\"定休日\",\"代表者\",\"所属団体名\","
      "\"免許番号\",\"主な取扱物件\",\"会社ホームページ\",\"詳細ページURL\",\"変更した列\"\r\n";
  EXPECT_EQ(text.substr(0, header.size()), header);
  std::vector<std::string> kinds;
  for (std::size_t at = header.size(); at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    // Takes the first field and the last field without their quotes: a row beginning "変更" and
    // ending ,"電話番号、代表者" becomes 変更 電話番号、代表者. New and gone rows have an empty last field, hence
    // the trailing space. A changed office gives two rows: its new values, then its older ones as
    // 変更前.
    kinds.push_back(line.substr(1, line.find('"', 1) - 1) + " " +
                    line.substr(line.rfind(",\"") + 2, line.size() - line.rfind(",\"") - 3));
    at = end + 2;
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"新規 ", "掲載終了 ", "変更 電話番号、代表者",
                                             "変更前 電話番号、代表者"}));
}

TEST_F(CliCompare, ExitStatusesAndInputsLeftAlone) {
  const std::string site2 = TempPath("site2.csv"), cut = TempPath("cut.csv"),
                    other = TempPath("other.csv"), unfinished = TempPath("unfinished.csv"),
                    report = TempPath("report.xlsx");
  WriteCsv(site2, {Office(1, "千代田区", 2)});
  const std::string whole = ReadFileBytes(older_);
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() - 30);
  std::ofstream(other, std::ios::binary) << "a,b\r\n1,2\r\n";
  WriteCsv(unfinished, {Office(1, "千代田区")});
  // A progress record beside the file marks its crawl as unfinished.
  std::ofstream(ProgressRecordPath(unfinished)) << "record";
  // The newer file's bytes are kept to show that naming it as --out did not overwrite it.
  const std::string newerBytes = ReadFileBytes(newer_);

  // Exit statuses: 65 for an input that is not a usable office file, 66 for a missing one, 64 for
  // wrong arguments, and 3 where the report cannot be written. Every run must write nothing to
  // standard output and leave no report.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exit;
    std::string said;
  } cases[] = {
      {"of the other site", {"compare", older_, site2, "--out", report}, 65, "site 1 and"},
      {"cut short", {"compare", cut, newer_, "--out", report}, 65, "line 7"},
      {"another program's CSV", {"compare", older_, other, "--out", report}, 65, "line 1"},
      {"unfinished", {"compare", unfinished, newer_, "--out", report}, 65, "not finished"},
      {"missing", {"compare", TempPath("none.csv"), newer_, "--out", report}, 66, "none.csv"},
      {"--out names an input", {"compare", older_, newer_, "--out", newer_}, 64, "input"},
      {"--out of another type",
       {"compare", older_, newer_, "--out", TempPath("r.txt")},
       64,
       ".xlsx or .csv"},
      {"no --out", {"compare", older_, newer_}, 64, "--out"},
      {"a folder that is not there",
       {"compare", older_, newer_, "--out", TempPath("no-folder/r.xlsx")},
       3,
       "no-folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult r = RunProcess(kCli, c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(std::filesystem::exists(report));
  }
  EXPECT_EQ(ReadFileBytes(newer_), newerBytes);
  EXPECT_EQ(ReadFileBytes(unfinished).empty(), false);
  for (const std::string& p : {site2, cut, other, unfinished, ProgressRecordPath(unfinished)})
    std::filesystem::remove(p);
}

TEST_F(CliCompare, AWorkbookComparesAsItsCsv) {
  const std::string book = TempPath("2026-11.xlsx"), report = TempPath("report.csv");
  // Both comparisons write to the same report path, so their summaries, which end with that path,
  // can match exactly.
  ASSERT_EQ(RunProcess(kCli, {"convert", older_, book}).exitCode, 0);
  const ProcessResult fromCsv = Compare(older_, newer_, report);
  const ProcessResult fromBook = Compare(book, newer_, report);
  ASSERT_EQ(fromBook.exitCode, 0) << fromBook.err;
  EXPECT_EQ(fromBook.out, fromCsv.out);
  std::filesystem::remove(book);
}

// Two runs a month apart against the sample server (the later one into a workbook): the
// comparison reports exactly the offices the server's month added, removed and changed.
TEST(CliCompareEndToEnd, ReportsWhatTheDirectoryChangedInAMonth) {
  if (!std::filesystem::exists(kSampleSite))
    GTEST_SKIP() << "sample-site is not built";
  // The second server serves the later month; the same area database feeds both servers.
  SampleSiteProcess november(kSampleSite, kDb);
  SampleSiteProcess december(kSampleSite, kDb, {"--month", "2"});
  ASSERT_TRUE(november.ok() && december.ok());
  const std::vector<std::string> selection = {"--prefectures", "31,32"};
  for (int site : {1, 2}) {
    SCOPED_TRACE("site " + std::to_string(site));
    const std::string older = TempPath("november.csv"), newer = TempPath("december.xlsx"),
                      report = TempPath("changes.xlsx"), want = TempPath("want.csv");
    // The older crawl goes to a CSV and the newer one to a workbook, so the comparison reads one
    // of each.
    for (const auto& [server, out] : {std::pair{&november, older}, std::pair{&december, newer}}) {
      std::vector<std::string> crawl = {"crawl"};
      for (const std::string& a : CrawlArgs(*server, kDb, site, selection, out))
        crawl.push_back(a);
      const ProcessResult run = RunProcess(kCli, crawl);
      ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // The later month's crawl is the later month's directory.
    std::vector<std::string> expect = {"expect", "--month", "2"};
    for (const std::string& a : CrawlArgs(december, kDb, site, selection, want))
      expect.push_back(a);
    // The server's prediction for the later month, compared with the workbook crawl, must show no
    // new, gone or changed office.
    ASSERT_EQ(RunProcess(kSampleSite, expect).exitCode, 0);
    ASSERT_EQ(RunProcess(kCli, {"convert", want, TempPath("want.xlsx")}).exitCode, 0);
    const ProcessResult same = RunProcess(kCli, {"compare", want, newer, "--out", report});
    EXPECT_NE(same.out.find("New: 0\nGone: 0\nChanged: 0\n"), std::string::npos) << same.out;

    // With --changes the server prints the summary counts its month change should give; the
    // comparison's output must begin with exactly that text.
    std::vector<std::string> predict = {"expect", "--changes", "--site", std::to_string(site),
                                        "--db",   kDb};
    predict.insert(predict.end(), selection.begin(), selection.end());
    const ProcessResult predicted = RunProcess(kSampleSite, predict);
    ASSERT_EQ(predicted.exitCode, 0) << predicted.err;
    const ProcessResult compared = RunProcess(kCli, {"compare", older, newer, "--out", report});
    ASSERT_EQ(compared.exitCode, 0) << compared.err;
    EXPECT_EQ(compared.out.substr(0, predicted.out.size()), predicted.out);
    // The predicted month must add at least one office, so the check cannot pass against an
    // unchanged directory.
    EXPECT_EQ(predicted.out.find("New: 0\n"), std::string::npos) << predicted.out;
    for (const std::string& p : {older, newer, report, want, TempPath("want.xlsx")})
      std::filesystem::remove(p);
  }
}

}  // namespace
}  // namespace mv::test
