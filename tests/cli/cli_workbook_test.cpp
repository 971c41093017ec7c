// Workbooks from the command line, read back by an independent reader (check_workbook.py):
// `convert` of a CSV whose values a spreadsheet would turn into numbers, dates or formulas, its
// refusals of files that are not office lists of this program, and jobs to a .xlsx target that
// finish, stop and resume, or cannot write their workbook.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;
const std::string kCheck = MV_WORKBOOK_CHECK;
const std::string kPython = "/usr/bin/python3";

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "mv_workbook_" + std::to_string(::getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The header line and CR LF, as a job writes them.
std::string Header() {
  return CsvHeaderLine() + "\r\n";
}

// An office line of 17 values (UTF-8, converted to Shift-JIS), each quoted and followed by a
// comma, quotes doubled.
std::string OfficeLine(const std::vector<std::string>& values) {
  OfficeRecord record;
  for (std::size_t c = 0; c < values.size() && c < record.col.size(); ++c)
    record.col[c] = Sjis(values[c]);
  return FormatOfficeLine(record) + "\r\n";
}

// check_workbook.py's verdict on BOOK against CSV: empty when they agree.
std::string WorkbookProblems(const std::string& book, const std::string& csv) {
  const ProcessResult r = RunProcess(kPython, {kCheck, book, csv});
  return r.exitCode == 0 ? std::string() : "exit " + std::to_string(r.exitCode) + ": " + r.err;
}

// Every cell of BOOK's sheet, type and value, as the reader sees them.
std::string WorkbookCells(const std::string& book) {
  const ProcessResult r = RunProcess(kPython, {kCheck, "--cells", book});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

bool HaveReader() {
  return RunProcess(kPython, {"-c", "import openpyxl"}).exitCode == 0;
}

class CliConvert : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveReader())
      GTEST_SKIP() << "python3-openpyxl is not installed";
  }
  void TearDown() override {
    for (const std::string& p : {csv_, book_})
      std::filesystem::remove(p);
  }
  std::string csv_ = TempPath("in.csv"), book_ = TempPath("out.xlsx");
};

TEST_F(CliConvert, ValuesStayTheCsvsText) {
  // Values a spreadsheet opening the CSV would change: codes and numbers losing their leading
  // zeros, phone numbers and times taken for dates, formulas run, exponents read as numbers.
  const std::string csv =
      Header() +
      OfficeLine({"011010014", "（株）札幌住販", "一行目\r\n二行目", "=1+1", "〒060-0001",
                  "北海道札幌市中央区北1条西2-3", "0120-123-456", "011-222-3333", "1e5", "9:30",
                  "2024/01/02", " 先頭に空白", "\"引用\"と, カンマ", "TRUE", "ｶﾀｶﾅ", "",
                  "http://site1.example/search/011010014"}) +
      OfficeLine({"011010015", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}) +
      OfficeLine({"000000001", "－", std::string(300, 'x'), "-5", "+81 3", "１２３", "00", "0.50",
                  "1/2", "@ホーム", "", "", "", "", "", "", ""});
  WriteBytes(csv_, csv);
  const ProcessResult run = RunProcess(kCli, {"convert", csv_, book_});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("3 offices written to "), std::string::npos) << run.err;
  EXPECT_EQ(WorkbookProblems(book_, csv_), "");
  const std::string cells = WorkbookCells(book_);
  for (const char* cell :
       {"s:011010014\t", "s:0120-123-456\t", "s:=1+1\t", "s:000000001\t", "s:0.50\t", "s:TRUE\t"})
    EXPECT_NE(cells.find(cell), std::string::npos) << cell << "\n" << cells;
  // The same CSV converted again gives the same sheet.
  const std::string again = TempPath("again.xlsx");
  ASSERT_EQ(RunProcess(kCli, {"convert", csv_, again}).exitCode, 0);
  EXPECT_EQ(WorkbookCells(again), cells);
  std::filesystem::remove(again);
}

TEST_F(CliConvert, FilesThatAreNotOfficeListsAreRefusedWithTheirLine) {
  const std::string good = OfficeLine({"011010014", "会社"});
  const std::string values16 = good.substr(0, good.rfind("\"\",")) + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;  // "line N" the message must name
  };
  const Case cases[] = {
      {"an empty file", "", "line 1"},
      {"the header in UTF-8", SjisToUtf8(CsvHeaderLine()) + "\r\n" + good, "line 1"},
      {"no header", good + good, "line 1"},
      {"a header of other labels", Sjis("\"コード\",\"名前\"\r\n") + good, "line 1"},
      {"a quote inside a value not doubled", Header() + good + "\"01\"1\"," + good.substr(5),
       "line 3"},
      {"quotes never closed", Header() + good + "\"011010015,\r\n", "line 3"},
      {"an unquoted value", Header() + "011010014," + good.substr(12), "line 2"},
      {"16 values", Header() + good + values16, "line 3"},
      {"18 values", Header() + good.substr(0, good.size() - 2) + "\"x\",\r\n", "line 2"},
      {"a line break inside a value counts", Header() + OfficeLine({"1", "a\r\nb"}) + values16,
       "line 4"},
      {"a byte that starts no character", Header() + good + "\"\x80\"," + good.substr(12),
       "line 3"},
      {"a pair that is no character", Header() + "\"\x85\x40\"," + good.substr(12), "line 2"},
      {"a lead byte ending a value", Header() + "\"01\x82\"," + good.substr(12), "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(csv_, c.bytes);
    std::filesystem::remove(book_);
    const ProcessResult run = RunProcess(kCli, {"convert", csv_, book_});
    EXPECT_EQ(run.exitCode, 65) << run.err;
    EXPECT_NE(run.err.find(csv_ + ": " + c.line + ":"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(book_));
  }
}

TEST_F(CliConvert, UnusableArgumentsAndFiles) {
  WriteBytes(csv_, Header() + OfficeLine({"011010014"}));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {"no such input", {"convert", TempPath("none.csv"), book_}, 66},
      {"a target that is not a workbook", {"convert", csv_, TempPath("out.csv")}, 64},
      {"one file only", {"convert", csv_}, 64},
      {"a target in no folder", {"convert", csv_, TempPath("none") + "/out.xlsx"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult run = RunProcess(kCli, c.args);
    EXPECT_EQ(run.exitCode, c.status) << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(TempPath("out.csv")));
}

// Jobs to a workbook against the sample directory server: offices of 北海道, whose codes begin
// with 0.
const std::vector<std::string> kCities = {"--prefecture", "1", "--cities",
                                          "札幌市中央区,札幌市北区,函館市,旭川市"};

class CliWorkbookJob : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
    if (!HaveReader())
      GTEST_SKIP() << "python3-openpyxl is not installed";
    server_ = std::make_unique<SampleSiteProcess>(kSampleSite, kDb);
    ASSERT_TRUE(server_->ok());
    ASSERT_EQ(RunProcess(kSampleSite, Args("expect", want_, "0")).exitCode, 0);
  }
  void TearDown() override {
    for (const std::string& book : {book_, TempPath("whole.xlsx")}) {
      for (const std::string& p : {book, Journal(book), ProgressRecordPath(book)})
        std::filesystem::remove(p);
    }
    std::filesystem::remove(want_);
    std::filesystem::remove(TempPath("err.txt"));
  }

  static std::string Journal(const std::string& book) { return book + ".miravel-journal"; }

  std::vector<std::string> Args(const std::string& command, const std::string& out,
                                const std::string& pace) {
    std::vector<std::string> args = {command};
    const auto rest = CrawlArgs(*server_, kDb, 2, kCities, out, pace);
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  }

  std::unique_ptr<SampleSiteProcess> server_;
  std::string book_ = TempPath("job.XLSX"), want_ = TempPath("want.csv");
};

TEST_F(CliWorkbookJob, AFinishedJobLeavesOnlyTheWorkbook) {
  const ProcessResult run = RunProcess(kCli, Args("crawl", book_, "0"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(WorkbookProblems(book_, want_), "");
  EXPECT_FALSE(std::filesystem::exists(Journal(book_)));
  EXPECT_FALSE(std::filesystem::exists(ProgressRecordPath(book_)));
}

TEST_F(CliWorkbookJob, AStoppedJobResumedGivesTheUninterruptedWorkbook) {
  // Stopped with SIGINT once it is past its first city.
  const pid_t pid = StartProcess(kCli, Args("crawl", book_, "0.02"), TempPath("err.txt"));
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::optional<JobProgressRecord> record;
  while (!(record = ReadProgressRecord(book_)) || record->nextArea < 1) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << ReadFileBytes(TempPath("err.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGINT);
  ASSERT_EQ(WaitForExit(pid), 2) << ReadFileBytes(TempPath("err.txt"));

  // The workbook of what was done, beside the journal and the record a resume goes on from.
  ASSERT_TRUE(std::filesystem::exists(Journal(book_)));
  EXPECT_EQ(WorkbookProblems(book_, Journal(book_)), "");
  record = ReadProgressRecord(book_);
  ASSERT_TRUE(record);
  EXPECT_LT(record->nextArea, 4);

  std::vector<std::string> resume = Args("crawl", book_, "0");
  resume.push_back("--resume");
  const ProcessResult resumed = RunProcess(kCli, resume);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  EXPECT_NE(resumed.err.find("Going on with the unfinished job"), std::string::npos) << resumed.err;
  EXPECT_EQ(WorkbookProblems(book_, want_), "");
  EXPECT_FALSE(std::filesystem::exists(Journal(book_)));
  EXPECT_FALSE(std::filesystem::exists(ProgressRecordPath(book_)));

  const std::string whole = TempPath("whole.xlsx");
  ASSERT_EQ(RunProcess(kCli, Args("crawl", whole, "0")).exitCode, 0);
  EXPECT_EQ(WorkbookCells(book_), WorkbookCells(whole));
}

TEST_F(CliWorkbookJob, AWorkbookThatCannotBeWrittenKeepsTheJournal) {
  // A folder where the workbook should go: the journal beside it can be written, the workbook
  // cannot be put in place.
  std::filesystem::create_directory(book_);
  const ProcessResult run = RunProcess(kCli, Args("crawl", book_, "0"));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("cannot write " + book_), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(book_));
  EXPECT_FALSE(std::filesystem::exists(book_ + ".miravel-new"));
  // Nothing collected is lost: the journal is the whole job, and a resume once the way is clear
  // writes the workbook without asking the site again.
  EXPECT_TRUE(ReadFileBytes(Journal(book_)) == ReadFileBytes(want_));
  std::filesystem::remove(book_);
  server_->Stop();
  std::vector<std::string> resume = Args("crawl", book_, "0");
  resume.push_back("--resume");
  const ProcessResult resumed = RunProcess(kCli, resume);
  EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
  EXPECT_EQ(WorkbookProblems(book_, want_), "");
  EXPECT_FALSE(std::filesystem::exists(Journal(book_)));
}

}  // namespace
}  // namespace mv::test
