// Start-up and the settings file: the last selection restored (values out of range ignored),
// saved when the window closes, and the database check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/ini_file.h"
#include "window_fixture.h"

namespace mv::window::test {
namespace {

// One row of the start-up table: a settings file's text and what the restored window must then
// show.
struct LoadCase {
  const char* name;
  std::string ini;
  // The expected site number, 1 or 2; the cases show SelMode=1 choosing site 2 and any other
  // SelMode leaving site 1.
  int site;
  // The drop-down entry: 0 lists the 47 prefectures, any other value lists that prefecture's
  // cities.
  int area;
  std::string ticks;  // the first rows' ticks; the rest unticked
  // Whether the select-all box ends up ticked; in these cases that happens only when every one of
  // the 47 rows is ticked.
  bool selectAll;
  // Index of the highlighted row: with SelArea=0010 the first tick is at row 2.
  int highlighted;
};

class StartupSettings : public WindowFixture {};

TEST_F(StartupSettings, LoadTable) {
  const LoadCase cases[] = {
      {"no settings file: the defaults", "", 1, 0, "", false, 0},
      {"SelArea 101", "[Config]\nSelArea=101\n", 1, 0, "101", false, 0},
      {"every prefecture", "[Config]\nSelArea=" + Repeat('1', 47) + "\n", 1, 0, Repeat('1', 47),
       true, 0},
      {"the first tick is highlighted", "[Config]\nSelArea=0010\n", 1, 0, "001", false, 2},
      {"a longer SelArea is cut to the list", "[Config]\nSelArea=" + Repeat('1', 60) + "\n", 1, 0,
       Repeat('1', 47), true, 0},
      {"site 2", "[Config]\nSelMode=1\n", 2, 0, "", false, 0},
      {"a SelMode out of range is ignored", "[Config]\nSelMode=2\n", 1, 0, "", false, 0},
      {"東京都 with its first two cities", "[Config]\nArea=13\nSelArea=11\n", 1, 13, "11", false,
       0},
      {"an Area out of range is ignored, with its SelArea", "[Config]\nArea=48\nSelArea=1\n", 1, 0,
       "0", false, 0},
      {"a negative Area likewise", "[Config]\nArea=-1\nSelArea=1\n", 1, 0, "0", false, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    view.Reset();
    // Open writes no settings file for an empty string, so the first case starts with no file at
    // all.
    Open(c.ini.empty() ? std::string() : c.ini);
    EXPECT_EQ(SiteNumber(window->ChosenSite()), c.site);
    EXPECT_EQ(view.checked[Control::rdSelCtgr2], c.site == 2);
    EXPECT_EQ(view.areaEntry, c.area);
    // With entry 0 the rows are the 47 prefectures; otherwise they are the cities that AreaItems
    // reports for the chosen prefecture.
    EXPECT_EQ(view.rows.size(), c.area == 0 ? 47u : window->AreaItems().size());
    // Pads the expected ticks with unticked rows: "001" on 47 rows becomes "001" followed by 44
    // zeros.
    const std::string want = c.ticks + Repeat('0', view.rows.size() - c.ticks.size());
    EXPECT_EQ(view.Ticks(), want);
    EXPECT_EQ(view.checked[Control::chkArea], c.selectAll);
    EXPECT_EQ(view.highlighted, c.highlighted);
    EXPECT_TRUE(view.log.empty());
    // Ends this case's window before the next Open replaces the folder and builds a new window.
    window.reset();
  }
}

TEST_F(StartupSettings, TheSelectionIsSavedWhenTheIdleWindowCloses) {
  Open();
  // Ticking rows 0, 1 and 3 gives the SelArea "1101" checked below.
  Run("site2 area:13 tick:0 tick:1 tick:3");
  EXPECT_TRUE(view.UserClose());
  const std::string ini = folder->Ini();
  EXPECT_EQ(ReadIniString(ini, "Config", "Area"), "13");
  EXPECT_EQ(ReadIniString(ini, "Config", "SelArea"), "1101" + Repeat('0', view.rows.size() - 4));
  // Site 2 is stored as SelMode 1.
  EXPECT_EQ(ReadIniString(ini, "Config", "SelMode"), "1");
  // Read back by the next window.
  view.Reset();
  Open(folder->ReadIni());
  EXPECT_EQ(SiteNumber(window->ChosenSite()), 2);
  EXPECT_EQ(view.areaEntry, 13);
  // Rows 0, 1 and 3 are ticked and row 4 is not, so the restored prefix is "11010".
  EXPECT_EQ(view.Ticks().substr(0, 5), "11010");
}

TEST_F(StartupSettings, WithoutTheDatabaseTheErrorIsShownAndTheWindowEnds) {
  Open("[Config]\nSelMode=1\n", /*withDb=*/false);
  EXPECT_EQ(view.log,
            (std::vector<std::string>{"message|設定エラー|DBファイルの設定が正しくありません。\n"
                                      "管理者に確認してください。",
                                      "close"}));
  EXPECT_TRUE(view.closed);
  // SelMode=1 would have chosen site 2, so site 1 shows that the file was not read.
  EXPECT_EQ(SiteNumber(window->ChosenSite()), 1);         // the settings file was not read
  EXPECT_EQ(folder->ReadIni(), "[Config]\nSelMode=1\n");  // nor written
}

// A database spoilt while the window is open: the next query is told in the window's words.
TEST_F(StartupSettings, ADatabaseThatCannotBeReadIsToldInJapanese) {
  Open();
  // Overwrites the database with 4096 bytes that are not a database file.
  std::ofstream(folder->Path("db/mv_data.db"), std::ios::binary | std::ios::trunc)
      << std::string(4096, 'x');
  // Clears the log so that only the query's report is checked.
  view.log.clear();
  Run("area:13");
  ASSERT_FALSE(view.log.empty());
  // A position of 0 from rfind means the first entry starts with "message|".
  EXPECT_EQ(view.log.front().rfind("message|", 0), 0u) << view.log.front();
  EXPECT_NE(view.log.front().find("|地域データベースを読み込めませんでした。\n（"
                                  "データベースのファイルではないか、壊れています）"),
            std::string::npos)
      << view.log.front();
}

TEST_F(StartupSettings, NoDbFolderNothingIsSaved) {
  Open();
  // With the db folder gone, closing writes no settings file and the log holds only the close.
  std::filesystem::remove_all(folder->Path("db"));
  Run("tick:0");
  EXPECT_TRUE(view.UserClose());
  EXPECT_FALSE(std::filesystem::exists(folder->Ini()));
  EXPECT_EQ(view.log, std::vector<std::string>{"close"});
}

}  // namespace
}  // namespace mv::window::test
