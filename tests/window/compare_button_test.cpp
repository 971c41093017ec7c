// 前回と比較 through the recording view: the dialogs asked (the newer file proposed as the one
// just written, the report beside the newer file), the counts told and the report opened; the
// inputs that are refused and the report that cannot be written, each with its message; and the
// button disabled during a job.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "officefile/office_record.h"
#include "officefile/resume_record.h"
#include "platform/file_path.h"
#include "text/sjis_text.h"
#include "window_fixture.h"

namespace mv::window::test {
namespace {

// A site's office file holding offices `numbers` of 千代田区 (office 3 with another telephone
// when `changed`).
void WriteOffices(const std::string& path, const std::vector<int>& numbers, int site = 1,
                  bool changed = false) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out << CsvHeaderLine() << "\r\n";
  for (const int n : numbers) {
    OfficeRecord r;
    const std::string code = "13101" + std::to_string(1000 + n);
    r.col[kColCompanyCode] = Sjis(code);
    r.col[kColCompanyName] = Sjis("株式会社あおば不動産" + std::to_string(n));
    r.col[kColAddress] = Sjis("東京都千代田区本町1-" + std::to_string(n));
    r.col[kColTel] = Sjis("03-0000-" + std::to_string(changed && n == 3 ? 9999 : 1000 + n));
    r.col[kColDetailUrl] =
        Sjis("http://127.0.0.1:8081" +
             std::string(site == 1 ? "/search/velkan/agent/" + code : "/agency/" + code + "/"));
    out << FormatOfficeLine(r) << "\r\n";
  }
}

class CompareButton : public WindowFixture {
 protected:
  void SetUp() override {
    Open(DeadOrigins());
    dir = std::filesystem::path(testing::TempDir()) /
          ("mv_compare_button_" +
           std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::string At(const std::string& name) const { return PathToUtf8(dir / PathFromUtf8(name)); }
  // The messages and questions shown, without the dialogs.
  std::vector<std::string> Messages() const {
    std::vector<std::string> shown;
    for (const std::string& line : view.log)
      if (line.rfind("message|", 0) == 0 || line.rfind("question", 0) == 0)
        shown.push_back(line);
    return shown;
  }
  std::filesystem::path dir;
};

TEST_F(CompareButton, ComparesWritesTellsAndOpens) {
  WriteOffices(At("前回.csv"), {1, 2, 3});
  WriteOffices(At("今回.csv"), {2, 3, 4, 5}, 1, /*changed=*/true);
  view.openAnswers = {At("前回.csv"), At("今回.csv")};
  view.saveAs = At("今回_比較");  // the workbook type adds ".xlsx"
  view.answers["前回と比較"] = true;
  window->CompareRuns();

  ASSERT_EQ(view.log.size(), 5u) << testing::PrintToString(view.log);
  EXPECT_EQ(view.log[0],
            "choose|比較する前回のファイルを選択してください|取得したファイル (*.csv "
            "*.xlsx)=*.csv;*.xlsx;CSVファイル (*.csv)=*.csv;Excelブック (*.xlsx)=*.xlsx|");
  EXPECT_EQ(view.log[2],
            "save|比較結果の保存先を指定してください|Excelブック (*.xlsx)=*.xlsx;"
            "CSVファイル (*.csv)=*.csv|今回_比較.xlsx");
  ASSERT_EQ(view.saveRequests.size(), 1u);
  EXPECT_EQ(view.saveRequests[0].folder, PathToUtf8(dir));  // beside the newer file
  EXPECT_EQ(view.saveRequests[0].type, 0);
  EXPECT_EQ(view.log[3],
            "question-no|前回と比較|新規: 2件\n掲載終了: 1件\n変更: 1件\n変更なし: "
            "1件\n\n比較結果を保存しました。\n" +
                At("今回_比較.xlsx") + "\n\nファイルを開きますか？");
  EXPECT_EQ(view.log[4], "open|" + At("今回_比較.xlsx"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / PathFromUtf8("今回_比較.xlsx")));
  EXPECT_FALSE(view.busy);
}

TEST_F(CompareButton, TheNewerIsProposedAsTheFileJustWrittenAndCancelStops) {
  // No job yet: nothing proposed; a cancelled dialog ends the click without a message.
  view.openAnswers = {At("a.csv")};
  window->CompareRuns();
  ASSERT_EQ(view.log.size(), 2u);
  EXPECT_EQ(view.log[1].substr(view.log[1].rfind('|')), "|");

  // After a job wrote its file, that file is proposed as the newer one.
  view.Reset();
  WriteOffices(At("written.csv"), {1});
  view.saveAs = At("written.csv");
  view.answers["名前を付けて保存の確認"] = false;
  Run("all");
  window->Start();  // the file exists: the replace question is answered いいえ, 100 times
  view.log.clear();
  view.openAnswers = {At("a.csv")};
  window->CompareRuns();
  ASSERT_EQ(view.log.size(), 2u);
  EXPECT_EQ(view.log[1].substr(view.log[1].rfind('|') + 1), At("written.csv"));
}

TEST_F(CompareButton, RefusalsAreToldInJapanese) {
  WriteOffices(At("site1.csv"), {1, 2});
  WriteOffices(At("site2.csv"), {1, 2}, 2);
  WriteOffices(At("unfinished.csv"), {1});
  std::ofstream(PathFromUtf8(ProgressRecordPath(At("unfinished.csv")))) << "x";
  std::ofstream(PathFromUtf8(At("other.csv"))) << "a,b\r\n";
  std::filesystem::create_directories(dir / "report_is_a_folder.csv");
  struct Case {
    std::string older, newer, report, expected;
  };
  const std::vector<Case> cases = {
      {"site1.csv", "site2.csv", "r.csv",
       "message|Error|サイトの異なるファイルは比較できません。\n前回: Miravel\n今回: Tesska"},
      {"other.csv", "site1.csv", "r.csv",
       "message|Error|" + At("other.csv") +
           "\nはこのソフトで保存したファイルではないか、途中で切れているため比較できません。"},
      {"site1.csv", "unfinished.csv", "r.csv",
       "message|Error|" + At("unfinished.csv") +
           "\nは取得が終わっていません（再開の記録が残っています）。\n取得を終えてから比較して"
           "ください。"},
      {"missing.csv", "site1.csv", "r.csv",
       "message|Error|" + At("missing.csv") + "\nを開くことができませんでした。"},
      {"site1.csv", "site1.csv", "report_is_a_folder.csv",
       "message|Error|比較結果を保存できませんでした。\n" + At("report_is_a_folder.csv")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.older + " " + c.newer);
    view.log.clear();
    view.openAnswers = {At(c.older), At(c.newer)};
    view.saveAs = At(c.report);
    view.saveType = 1;  // the CSV type
    view.answers["名前を付けて保存の確認"] = true;
    window->CompareRuns();
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), c.report == "report_is_a_folder.csv" ? 2u : 1u);
    EXPECT_EQ(shown.back().rfind(c.expected, 0), 0u) << shown.back();
    EXPECT_FALSE(view.busy);
  }
}

TEST_F(CompareButton, AReportNamingAnInputIsAskedAgain) {
  WriteOffices(At("old.csv"), {1});
  WriteOffices(At("new.csv"), {1});
  view.openAnswers = {At("old.csv"), At("new.csv")};
  view.saveAs = At("new.csv");
  view.saveType = 1;  // the CSV type
  window->CompareRuns();
  // Refused each time until the dialog gives up (the recording view cancels its 100th opening).
  EXPECT_EQ(view.log[3],
            "message|Error|比較するファイルには保存できません。\n別の名前を指定してください。");
  EXPECT_EQ(view.log[4].rfind("save|", 0), 0u);
  std::ifstream in(PathFromUtf8(At("new.csv")), std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first + "\n", CsvHeaderLine() + "\r\n");
}

}  // namespace
}  // namespace mv::window::test
