// The "接続先の設定" dialog's checks: origins refused with the reason where they are entered, the
// extra CA file refused when it is not there, and what OK stores; the later pages' check box
// beside the area selection and the stored choices a job takes.
#include <gtest/gtest.h>

#include <fstream>

#include "window_fixture.h"

namespace mv::window::test {
namespace {

// Appended after the reason to every origin refusal.
const std::string kExample = "\n\n例： https://host.example または http://127.0.0.1:8081";

struct OriginCase {
  const char* name;
  std::string ini;                    // the settings file before
  // Each element answers one opening of the dialog; once they run out the next opening is
  // cancelled, which stores nothing.
  std::vector<OriginSettings> typed;  // what each opening returns; then キャンセル
  // Each "origins|site1|site2|ca" line records the values the dialog was opened with.
  std::vector<std::string> log;
  std::string after;  // the settings file after
};

class OriginDialog : public WindowFixture {};

TEST_F(OriginDialog, Table) {
  Open();
  const std::string ca = folder->Path("proxy-ca.pem");
  // The file is created so the check that the CA file exists passes.
  std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\n";
  // Never created, so its row is refused.
  const std::string missing = folder->Path("missing.pem");
  const std::string config = "[Config]\nSelMode=1\n";
  // A refused entry reopens the dialog with what was typed, so one typed entry yields a message
  // and a second opening, then the cancel leaves the file as it was.
  const OriginCase cases[] = {
      {"valid: both stored, trimmed and normalised, [Config] kept",
       config,
       {{" http://127.0.0.1:8081/ ", "https://t.example", ""}},
       {"origins|||"},
       config + "[Sites]\nSite1Origin=http://127.0.0.1:8081\nSite2Origin=https://t.example\n"},
      {"キャンセル stores nothing", "", {}, {"origins|||"}, ""},
      {"an origin refused with why, reopened with what was entered",
       "[Sites]\nSite1Origin=https://m.example\n",
       {{"https://m.example", "http://127.0.0.1:99999", ""}},
       {"origins|https://m.example||",
        "message|接続先の設定|Tesska の接続先が正しくありません。\n"
        "ポート番号は1～65535で指定してください。" +
            kExample,
        "origins|https://m.example|http://127.0.0.1:99999|"},
       "[Sites]\nSite1Origin=https://m.example\n"},
      {"refused, then corrected",
       "",
       {{"http://[::1", "", ""}, {"http://[::1]:8081", "", ""}},
       {"origins|||",
        "message|接続先の設定|Miravel の接続先が正しくありません。\nURLの形式になっていません。" +
            kExample,
        "origins|http://[::1||"},
       "[Sites]\nSite1Origin=http://[::1]:8081\nSite2Origin=\n"},
      {"an empty host (a slash too many) refused",
       "",
       {{"http:///m.example", "", ""}},
       {"origins|||",
        "message|接続先の設定|Miravel の接続先が正しくありません。\nホスト名がありません。" +
            kExample,
        "origins|http:///m.example||"},
       ""},
      {"a CA file that is not there is refused",
       "",
       {{"https://m.example", "", missing}},
       {"origins|||", "message|接続先の設定|CAファイルが見つかりません。\n" + missing,
        "origins|https://m.example||" + missing},
       ""},
      {"the CA file stored",
       "",
       {{"https://m.example", "", " " + ca + " "}},
       {"origins|||"},
       "[Sites]\nSite1Origin=https://m.example\nSite2Origin=\nCaFile=" + ca + "\n"},
      {"shown as stored and cleared; the later pages' choice is not the dialog's",
       "[Sites]\nCaFile=" + ca + "\n[Config]\nAllPages=1\n",
       {{"", "", ""}},
       {"origins|||" + ca},
       "[Sites]\nCaFile=\nSite1Origin=\nSite2Origin=\n[Config]\nAllPages=1\n"},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings file is removed each time so no case inherits the previous one's result.
    std::filesystem::remove(folder->Ini());
    // An empty ini means the case starts with no settings file at all.
    if (!c.ini.empty())
      folder->WriteIni(c.ini);
    view.log.clear();
    view.originAnswers.clear();
    for (const OriginSettings& t : c.typed)
      view.originAnswers.push_back(t);
    Run("sites");
    EXPECT_EQ(view.log, c.log);
    EXPECT_EQ(folder->ReadIni(), c.after);
  }
}

TEST_F(OriginDialog, TheJobTakesTheStoredChoices) {
  // The stored CaFile and AllPages must reach the job, and the box and Sites button must stay
  // disabled while it runs.
  Open(DeadOrigins() + "CaFile=/etc/proxy-ca.pem\n[Config]\nAllPages=1\n");
  EXPECT_TRUE(view.checked[Control::chkAllPages]);
  // Crawlers that do nothing, so the job ends at once and WaitIdle returns.
  window->SetSiteCrawlers(SiteCrawlers{[](CrawlDriver&) {}, [](CrawlDriver&) {}});
  Run("tick:0");
  view.saveAs = folder->Path("out.csv");
  Run("start");
  ASSERT_TRUE(window->CurrentJob());
  EXPECT_EQ(window->CurrentJob()->caFile, "/etc/proxy-ca.pem");
  EXPECT_TRUE(window->CurrentJob()->allPages);
  EXPECT_EQ(window->CurrentJob()->site1Origin, "http://127.0.0.1:9");
  EXPECT_FALSE(view.Enabled(Control::btnSites));  // not during a job
  EXPECT_FALSE(view.Enabled(Control::chkAllPages));
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(view.Enabled(Control::btnSites));
  EXPECT_TRUE(view.Enabled(Control::chkAllPages));
}

TEST_F(OriginDialog, TheLaterPagesBoxKeepsItsChoiceAtOnceAndTheJobTakesIt) {
  Open(DeadOrigins());
  EXPECT_FALSE(view.checked[Control::chkAllPages]);
  // Ticking writes AllPages=1 at once, before any job runs.
  window->TickAllPages(true);
  EXPECT_NE(folder->ReadIni().find("[Config]\nAllPages=1\n"), std::string::npos);
  window->SetSiteCrawlers(SiteCrawlers{[](CrawlDriver&) {}, [](CrawlDriver&) {}});
  Run("tick:0");
  view.saveAs = folder->Path("out.csv");
  Run("start");
  ASSERT_TRUE(window->CurrentJob());
  EXPECT_TRUE(window->CurrentJob()->allPages);
  ASSERT_TRUE(WaitIdle());
  window->TickAllPages(false);
  EXPECT_NE(folder->ReadIni().find("AllPages=0"), std::string::npos);
}

TEST_F(OriginDialog, TheUpdateButtonsNeedTheSitesOrigin) {
  Open();
  // With no Site2Origin stored, the update is refused with a message naming the settings file and
  // the key to set.
  window->UpdateSite2Cities();
  EXPECT_EQ(view.log, std::vector<std::string>{
                          "message|Error|サイトの接続先が設定されていません。\n" + folder->Ini() +
                          " の [Sites] に Site2Origin を設定してください。"});
}

}  // namespace
}  // namespace mv::window::test
