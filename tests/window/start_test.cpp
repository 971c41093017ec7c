// Start: the selection check, the origin check, the proposed file name, the extension a chosen
// name gets from its type, where and with which type the save dialog opens, the one question
// about an existing file (replace it, or resume its unfinished job), and a file in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "job/job_resume.h"
#include "job/office_output.h"
#include "support/test_files.h"
#include "window/output_file_name.h"
#include "window_fixture.h"

namespace mv::window::test {
namespace {

const std::string kSaveTitle =
    "save|取得情報の保存先を指定してください|CSVファイル (*.csv)=*.csv;"
    "Excelブック (*.xlsx)=*.xlsx|";
const std::string kResumeQuestion =
    "question3|再開確認|前回中断した取得の続きから再開しますか？\n\n"
    "はい：続きから再開します\n"
    "いいえ：最初から取得し直します（ファイルは置き換えられます）\n"
    "キャンセル：保存先の指定に戻ります";

// A crawl that writes one office of its city and stops the job.
void OneOfficeThenStop(CrawlDriver& w) {
  OfficeRecord r;
  r[kColCompanyCode] = "1";
  WriteOfficeRecord(w.Job(), r);
  w.Terminate();
}

class StartRules : public WindowFixture {
 protected:
  void OpenWithOrigins() { Open(DeadOrigins()); }
  // Crawlers that write nothing: every job ends as one without data.
  void QuietCrawlers() {
    window->SetSiteCrawlers(SiteCrawlers{[](CrawlDriver&) {}, [](CrawlDriver&) {}});
  }
};

TEST_F(StartRules, NothingTickedIsRefusedBeforeAnyDialog) {
  OpenWithOrigins();
  Run("start");
  EXPECT_EQ(view.log,
            std::vector<std::string>{"message|Error|取得するエリアは１つ以上を選択してください。"});
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(window->CurrentJob());
}

TEST_F(StartRules, ProposedFileName) {
  const struct {
    std::string script;
    std::string name;
  } cases[] = {
      {"tick:0", "Miravel事業所一覧.csv"},
      {"site2 tick:0", "Tesska事業所一覧.csv"},
      {"site2 area:13 tick:0", "東京都_Tesska事業所一覧.csv"},
      {"area:1 tick:0", "北海道_Miravel事業所一覧.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    view.Reset();
    OpenWithOrigins();
    Run(c.script);
    view.log.clear();
    Run("start");  // the dialog is cancelled
    EXPECT_EQ(view.log, std::vector<std::string>{kSaveTitle + c.name});
    EXPECT_EQ(window->outputFile(), c.name);
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(window->CurrentJob());
    window.reset();
  }
}

TEST_F(StartRules, TheNameGetsTheExtensionOfTheChosenType) {
  const struct {
    std::string chosen;
    int type;  // 0 CSV, 1 workbook
    std::string used;
  } cases[] = {
      {"/d/list.txt", 0, "/d/list.txt.csv"},
      {"/d/LIST.Csv", 0, "/d/LIST.Csv"},
      {"/d/list", 0, "/d/list.csv"},
      {"/d/v1.2/list", 0, "/d/v1.2/list.csv"},
      {"/d/list.csv.bak", 0, "/d/list.csv.bak.csv"},
      {"/d/.csv", 0, "/d/.csv"},
      {"list.CSV", 0, "list.CSV"},
      {"/d/list", 1, "/d/list.xlsx"},
      {"/d/list.txt", 1, "/d/list.txt.xlsx"},
      {"/d/v1.2/list", 1, "/d/v1.2/list.xlsx"},
      {"/d/LIST.XLSX", 1, "/d/LIST.XLSX"},
      // The type chosen decides: the other type's extension is replaced.
      {"/d/list.csv", 1, "/d/list.xlsx"},
      {"/d/LIST.CSV", 1, "/d/LIST.xlsx"},
      {"/d/list.xlsx", 0, "/d/list.csv"},
      {"/d/list.xlsx.CSV", 1, "/d/list.xlsx.xlsx"},
      {"/d/v.csv/list", 1, "/d/v.csv/list.xlsx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithExtension(c.chosen, SaveTypeExtension(c.type)), c.used) << c.chosen;
}

// The save dialog opens in the folder used last (kept in the settings file for the next run),
// else in the user's Documents folder, with the type chosen last and the proposed name of that
// type; a folder that is gone, or a type the list does not have, is passed over.
TEST_F(StartRules, TheSaveDialogOpensWhereAndAsTheLastChoice) {
  OpenWithOrigins();
  QuietCrawlers();
  Run("tick:0");
  Run("start");  // cancelled
  ASSERT_EQ(view.saveRequests.size(), 1u);
  EXPECT_EQ(view.saveRequests[0].folder, view.documents);
  EXPECT_EQ(view.saveRequests[0].type, 0);
  EXPECT_EQ(view.saveRequests[0].fileName, "Miravel事業所一覧.csv");
  ASSERT_EQ(view.saveRequests[0].types.size(), 2u);
  EXPECT_EQ(view.saveRequests[0].types[0].extension, ".csv");
  EXPECT_EQ(view.saveRequests[0].types[1].extension, ".xlsx");

  // The workbook chosen with a name of the CSV type: the file is a workbook.
  // A folder of the user's own, outside the program's folder (which a new run replaces here).
  const std::string reports = testing::TempDir() + "mv_reports_" + std::to_string(::getpid());
  std::filesystem::create_directories(reports);
  view.saveAs = reports + "/list.csv";
  view.saveType = 1;
  Run("start");
  EXPECT_EQ(window->outputFile(), reports + "/list.xlsx");
  ASSERT_TRUE(WaitIdle());
  EXPECT_NE(folder->ReadIni().find("SaveType=1"), std::string::npos);

  const struct {
    const char* name;
    bool reopen;  // a new run of the program
    std::string ini;
    std::string folder;
    int type;
  } cases[] = {
      {"the same run", false, "", reports, 1},
      {"the next run", true, "", reports, 1},
      {"the folder is gone", true,
       "[Config]\nSaveType=1\nSaveFolder=" + folder->Path("gone") + "\n", view.documents, 1},
      {"a type the list does not have", true, "[Config]\nSaveType=7\n", view.documents, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reopen) {
      window.reset();
      const std::string ini = c.ini.empty() ? folder->ReadIni() : DeadOrigins() + c.ini;
      view.Reset();
      Open(ini);
      QuietCrawlers();
      Run("tick:0");
    }
    view.saveRequests.clear();
    view.saveAs.reset();
    Run("start");
    ASSERT_EQ(view.saveRequests.size(), 1u);
    EXPECT_EQ(view.saveRequests[0].folder, c.folder);
    EXPECT_EQ(view.saveRequests[0].type, c.type);
    EXPECT_EQ(view.saveRequests[0].fileName,
              c.type == 1 ? "Miravel事業所一覧.xlsx" : "Miravel事業所一覧.csv");
  }
  std::filesystem::remove_all(reports);
}

TEST_F(StartRules, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  // The question names the final name (after the extension was added); いいえ opens the save
  // dialog again, with that name.
  const struct {
    const char* name;
    bool replace;
  } cases[] = {{"はい replaces", true}, {"いいえ goes back to the dialog", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Reset();
    OpenWithOrigins();
    QuietCrawlers();
    const std::string used = folder->Path("list.txt.csv");
    std::ofstream(used) << "old contents\r\n";
    Run("area:13 tick:0-1");
    view.saveAs = folder->Path("list.txt");
    view.answers["名前を付けて保存の確認"] = c.replace;
    // The second dialog is cancelled.
    view.onQuestion["名前を付けて保存の確認"] = [this] { view.saveAs.reset(); };
    view.log.clear();
    Run("start");
    ASSERT_GE(view.log.size(), 2u);
    EXPECT_EQ(view.log[1],
              "question-no|名前を付けて保存の確認|list.txt.csv は既に存在します。\n"
              "置き換えますか？");
    if (c.replace) {
      EXPECT_EQ(window->outputFile(), used);
      ASSERT_TRUE(WaitIdle());
      EXPECT_EQ(view.log.back(), "message|検索終了|条件に該当するデータは見つかりませんでした。");
      EXPECT_EQ(view.log.size(), 5u);  // save, the question, beep, flash, the message
      std::ifstream in(used, std::ios::binary);
      std::string first;
      std::getline(in, first);
      EXPECT_EQ(first.find("old"), std::string::npos);
    } else {
      EXPECT_EQ(view.log, (std::vector<std::string>{view.log[0], view.log[1], kSaveTitle + used}));
      EXPECT_TRUE(Idle());
      EXPECT_FALSE(window->CurrentJob());
      std::ifstream in(used, std::ios::binary);
      std::string first;
      std::getline(in, first);
      EXPECT_EQ(first, "old contents\r");
    }
    window.reset();
  }
}

TEST_F(StartRules, AFileThatCannotBeReplacedStopsStartWithWhy) {
  OpenWithOrigins();
  // A folder at the chosen name cannot be removed; the user agrees to replace it.
  std::filesystem::create_directories(folder->Path("busy.csv/inside"));
  view.answers["名前を付けて保存の確認"] = true;
  Run("tick:0");
  view.saveAs = folder->Path("busy.csv");
  view.log.clear();
  Run("start");
  EXPECT_EQ(view.log.back(),
            "message|Error|同じ名前のフォルダがあるため、保存できませんでした。\n" +
                folder->Path("busy.csv") + "\n\n別の名前を指定してください。");
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(window->CurrentJob());
}

TEST_F(StartRules, ASiteWithoutAnOriginIsNamedAndItsFieldHasTheFocus) {
  const std::string kNoSite1 =
      "message|接続先の設定|Miravel "
      "の接続先が設定されていません。\n接続先の設定で入力してください。";
  const struct {
    const char* name;
    std::string ini;
    std::string script;
    std::optional<OriginSettings> answer;
    std::vector<std::string> log;
  } cases[] = {
      {"キャンセル returns to idle",
       "[Sites]\nSite2Origin=https://t.example\n",
       "tick:0",
       std::nullopt,
       {kNoSite1, "origins||https://t.example||focus 1"}},
      {"OK with an origin goes on to the save dialog",
       "[Sites]\nSite2Origin=https://t.example\n",
       "tick:0",
       OriginSettings{"https://m.example", "https://t.example", ""},
       {kNoSite1, "origins||https://t.example||focus 1", kSaveTitle + "Miravel事業所一覧.csv"}},
      {"OK without one returns to idle",
       "[Sites]\nSite2Origin=https://t.example\n",
       "tick:0",
       OriginSettings{"", "https://t.example", ""},
       {kNoSite1, "origins||https://t.example||focus 1"}},
      {"site 2 without one, site 1 with one",
       "[Sites]\nSite1Origin=https://m.example\n",
       "site2 tick:0",
       std::nullopt,
       {"message|接続先の設定|Tesska の接続先が設定されていません。\n"
        "接続先の設定で入力してください。",
        "origins|https://m.example|||focus 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Reset();
    Open(c.ini);
    Run(c.script);
    view.originAnswers.push_back(c.answer);
    view.log.clear();
    Run("start");
    EXPECT_EQ(view.log, c.log);
    EXPECT_TRUE(Idle());
    window.reset();
  }
}

TEST_F(StartRules, AnUnfinishedJobOfTheSameSelectionIsAskedAboutOnce) {
  // はい resumes, いいえ starts over (the file replaced without another question), キャンセル opens
  // the save dialog again and touches nothing.
  const struct {
    const char* name;
    MessageAnswer answer;
    bool jobStarts;
    bool resumes;
  } cases[] = {
      {"はい", MessageAnswer::Yes, true, true},
      {"いいえ", MessageAnswer::No, true, false},
      {"キャンセル", MessageAnswer::Cancel, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Reset();
    OpenWithOrigins();
    Run("area:13 tick:0-1");
    const std::string out = folder->Path("out.csv");
    // A job of this selection that stopped before its end, an office written.
    window->SetSiteCrawlers(SiteCrawlers{OneOfficeThenStop, OneOfficeThenStop});
    view.saveAs = out;
    Run("start");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(FindUnfinishedJob(out, window->SelectionAtStart()), UnfinishedJob::kSameSelection);
    const std::string before = mv::test::ReadFileBytes(out);

    QuietCrawlers();
    view.log.clear();
    view.threeWayAnswers["再開確認"] = c.answer;
    view.onQuestion["再開確認"] = [this] { view.saveAs.reset(); };  // a second dialog cancels
    Run("start");
    ASSERT_GE(view.log.size(), 2u);
    EXPECT_EQ(view.log[1], kResumeQuestion);
    EXPECT_EQ(std::count_if(view.log.begin(), view.log.end(),
                            [](const std::string& l) { return l.rfind("question", 0) == 0; }),
              1);
    ASSERT_EQ(window->CurrentJob() != nullptr, c.jobStarts);
    if (c.jobStarts) {
      EXPECT_EQ(window->CurrentJob()->resume, c.resumes);
    } else {
      EXPECT_EQ(view.log.size(), 3u);
      EXPECT_EQ(view.log[2], kSaveTitle + out);
      EXPECT_EQ(mv::test::ReadFileBytes(out), before);
      EXPECT_EQ(FindUnfinishedJob(out, window->SelectionAtStart()), UnfinishedJob::kSameSelection);
    }
    ASSERT_TRUE(WaitIdle());
    window.reset();
  }
}

// A job that ended before writing any office (a mistyped origin, a stop at once) leaves no
// unfinished job: the next start on the same file asks no resume question and simply starts.
TEST_F(StartRules, AJobThatWroteNoOfficeLeavesNothingToResume) {
  OpenWithOrigins();
  Run("area:13 tick:0-1");
  const std::string out = folder->Path("out.csv");
  window->SetSiteCrawlers(
      SiteCrawlers{[](CrawlDriver& w) { w.Terminate(); }, [](CrawlDriver& w) { w.Terminate(); }});
  view.saveAs = out;
  Run("start");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FindUnfinishedJob(out, window->SelectionAtStart()), UnfinishedJob::kNone);

  // The file is there: the one question is whether to replace it, never whether to resume.
  QuietCrawlers();
  view.log.clear();
  view.answers["名前を付けて保存の確認"] = true;
  Run("start");
  EXPECT_EQ(std::count_if(view.log.begin(), view.log.end(),
                          [](const std::string& l) { return l.rfind("question3", 0) == 0; }),
            0);
  ASSERT_NE(window->CurrentJob(), nullptr);
  EXPECT_FALSE(window->CurrentJob()->resume);
  ASSERT_TRUE(WaitIdle());
}

}  // namespace
}  // namespace mv::window::test
