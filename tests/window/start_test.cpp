// Start: the selection check, the origin check, the proposed file name, the ".csv" a chosen name
// gets, a file in use, and the resume question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crawl/job_resume.h"
#include "window/output_file_name.h"
#include "window_fixture.h"

namespace mv::window::test {
namespace {

const std::string kSaveTitle = "save|取得情報の保存先を指定してください|CSVファイル (*.csv)=*.csv|";

class StartRules : public WindowFixture {
 protected:
  void OpenWithOrigins() { Open(DeadOrigins()); }
  // Crawlers that write nothing: every job ends as one without data.
  void QuietCrawlers() {
    window->SetSiteCrawlers(SiteCrawlers{[](TMyThread&) {}, [](TMyThread&) {}});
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
    EXPECT_EQ(window->FSaveFile(), c.name);
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(window->CurrentJob());
    window.reset();
  }
}

TEST_F(StartRules, CsvExtension) {
  const struct {
    std::string chosen;
    std::string used;
  } cases[] = {
      {"/d/list.txt", "/d/list.txt.csv"},
      {"/d/LIST.Csv", "/d/LIST.Csv"},
      {"/d/list", "/d/list.csv"},
      {"/d/v1.2/list", "/d/v1.2/list.csv"},
      {"/d/list.csv.bak", "/d/list.csv.bak.csv"},
      {"/d/.csv", "/d/.csv"},
      {"list.CSV", "list.CSV"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithCsvExtension(c.chosen), c.used) << c.chosen;
}

TEST_F(StartRules, AFileOfTheFinalNameIsReplacedWithoutAnotherQuestion) {
  OpenWithOrigins();
  QuietCrawlers();
  const std::string used = folder->Path("list.txt.csv");
  std::ofstream(used) << "old contents\r\n";
  Run("area:13 tick:0-1");
  view.saveAs = folder->Path("list.txt");
  view.log.clear();
  Run("start");
  EXPECT_EQ(window->FSaveFile(), used);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(view.log.back(), "message|検索終了|条件に該当するデータは見つかりませんでした。");
  EXPECT_EQ(view.log.size(), 4u);  // save, beep, flash, the message
  std::ifstream in(used, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.find("old"), std::string::npos);
}

TEST_F(StartRules, AFileInUseStopsStart) {
  OpenWithOrigins();
  // Something at the chosen name that cannot be removed.
  std::filesystem::create_directories(folder->Path("busy.csv/inside"));
  Run("tick:0");
  view.saveAs = folder->Path("busy.csv");
  view.log.clear();
  Run("start");
  EXPECT_EQ(view.log.back(),
            "message|Error|選択されたファイルが他のアプリケーションで使用中の為\n"
            "開くことができませんでした。");
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(window->CurrentJob());
}

TEST_F(StartRules, ASiteWithoutAnOriginAsksForItFirst) {
  const struct {
    const char* name;
    std::optional<OriginSettings> answer;
    std::vector<std::string> log;
  } cases[] = {
      {"キャンセル returns to idle", std::nullopt, {"origins||https://t.example||0"}},
      {"OK with an origin goes on to the save dialog",
       OriginSettings{"https://m.example", "https://t.example", "", false},
       {"origins||https://t.example||0", kSaveTitle + "Miravel事業所一覧.csv"}},
      {"OK without one returns to idle",
       OriginSettings{"", "https://t.example", "", false},
       {"origins||https://t.example||0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Reset();
    Open("[Sites]\nSite2Origin=https://t.example\n");
    Run("tick:0");
    view.originAnswers.push_back(c.answer);
    Run("start");
    EXPECT_EQ(view.log, c.log);
    EXPECT_TRUE(Idle());
    window.reset();
  }
}

TEST_F(StartRules, AnUnfinishedJobOfTheSameSelectionIsOfferedToResume) {
  OpenWithOrigins();
  Run("area:13 tick:0-1");
  const std::string out = folder->Path("out.csv");
  // A job of this selection that stopped before its end.
  window->SetSiteCrawlers(
      SiteCrawlers{[](TMyThread& w) { w.Terminate(); }, [](TMyThread& w) { w.Terminate(); }});
  view.saveAs = out;
  Run("start");
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FindUnfinishedJob(out, window->SnapshotSelection()), UnfinishedJob::kSameSelection);

  QuietCrawlers();
  view.log.clear();
  view.answers["再開確認"] = true;
  Run("start");
  ASSERT_GE(view.log.size(), 2u);
  EXPECT_EQ(view.log[1], "question|再開確認|前回中断した取得の続きから再開しますか？");
  ASSERT_TRUE(window->CurrentJob());
  EXPECT_TRUE(window->CurrentJob()->resume);
  ASSERT_TRUE(WaitIdle());
}

}  // namespace
}  // namespace mv::window::test
