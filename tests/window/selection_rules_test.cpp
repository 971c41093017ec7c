// The site and area choice: the drop-down's two modes, the select-all box and the rows keeping
// each other in step, the labels under the site buttons, and Clear.
#include <gtest/gtest.h>

#include <algorithm>

#include "window_fixture.h"

namespace mv::window::test {
namespace {

// The number of area rows listed when all prefectures are chosen.
constexpr int kPrefectures = 47;

struct SelectionCase {
  const char* name;
  std::string script;
  std::string ticks;  // the rows' ticks after it; "" = as many "0" as rows
  bool selectAll;
  // 1 or 2, compared with SiteNumber of the chosen site and with which of the two radio buttons is
  // checked.
  int site;
  // The expected drop-down index, with 0 for all prefectures and 13 for 東京都.
  int area;
  // The text of the list's first row, which shows whether prefectures or a prefecture's cities are
  // listed.
  const char* firstRow;
  int highlighted;
  bool listFocused;  // the area list got the keyboard focus
};

class SelectionRules : public WindowFixture {};

TEST_F(SelectionRules, Table) {
  const std::string all = Repeat('1', kPrefectures);
  const SelectionCase cases[] = {
      {"at start", "", "", false, 1, 0, "北海道", 0, false},
      {"picking 東京都 lists its cities, unticked", "area:13", "", false, 1, 13, "千代田区", 0,
       true},
      {"picking all prefectures again", "area:13 area:0", "", false, 1, 0, "北海道", 0, true},
      {"the box ticks every row", "all", all, true, 1, 0, "北海道", 0, true},
      {"clearing the box clears every row", "all none", "", false, 1, 0, "北海道", 0, true},
      {"clearing one row clears the box only", "all untick:3",
       Repeat('1', 3) + "0" + Repeat('1', kPrefectures - 4), false, 1, 0, "北海道", 0, true},
      {"ticking that row again ticks the box", "all untick:3 tick:3", all, true, 1, 0, "北海道", 0,
       true},
      {"ticking the last unticked row by hand ticks the box", "tick:0-46", all, true, 1, 0,
       "北海道", 0, false},
      {"one row short of all leaves the box clear", "tick:0-45", Repeat('1', 46) + "0", false, 1, 0,
       "北海道", 0, false},
      {"a pick with the box ticked clears it", "all area:1", "", false, 1, 1, "札幌市中央区", 0,
       true},
      {"the label selects its site", "label2", "", false, 2, 0, "北海道", 0, false},
      {"the other label back", "label2 label1", "", false, 1, 0, "北海道", 0, false},
      {"switching the site leaves the ticks", "tick:1 site2", "01" + Repeat('0', 45), false, 2, 0,
       "北海道", 0, false},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh view and a newly opened window, so no case sees an earlier
    // case's ticks or answers.
    view.Reset();
    Open();
    // Focus is parked on another control so that listFocused detects only a move made by the
    // script itself.
    view.focus = Control::grpSelArea;
    Run(c.script);
    // A city list has its own length, so the default is counted from the rows actually shown, for
    // example one "0" per 東京都 city.
    const std::string ticks = c.ticks.empty() ? Repeat('0', view.rows.size()) : c.ticks;
    EXPECT_EQ(view.Ticks(), ticks);
    EXPECT_EQ(window->AreaTicks().size(), view.rows.size());
    EXPECT_EQ(view.checked[Control::chkArea], c.selectAll);
    EXPECT_EQ(window->SelectAll(), c.selectAll);
    EXPECT_EQ(SiteNumber(window->ChosenSite()), c.site);
    // The two radio buttons must be exclusive: the expected site's is checked and the other is
    // clear.
    EXPECT_EQ(view.checked[c.site == 1 ? Control::rdSelCtgr1 : Control::rdSelCtgr2], true);
    EXPECT_EQ(view.checked[c.site == 1 ? Control::rdSelCtgr2 : Control::rdSelCtgr1], false);
    EXPECT_EQ(view.areaEntry, c.area);
    ASSERT_FALSE(view.rows.empty());
    EXPECT_EQ(view.rows.front(), c.firstRow);
    EXPECT_EQ(view.highlighted, c.highlighted);
    EXPECT_EQ(view.focus == Control::clstArea, c.listFocused);
    // The window is destroyed before the next case resets the view it was built on.
    window.reset();
  }
}

// The job takes the site, the entry and the ticked rows as the database gave them (Shift-JIS),
// in list order.
TEST_F(SelectionRules, TheJobTakesTheSelectionAsShown) {
  Open();
  Run("site2 area:13 tick:2 tick:0");
  // Cities come in list order, not tick order: row 0 is first although tick:2 was given first.
  Selection s = window->SelectionAtStart();
  EXPECT_EQ(s.site, Site::kTesska);
  EXPECT_EQ(s.prefecture, 13);
  EXPECT_TRUE(s.prefectures.empty());
  ASSERT_EQ(s.cities.size(), 2u);
  EXPECT_EQ(SjisToUtf8(s.cities[0]), "千代田区");
  EXPECT_EQ(SjisToUtf8(s.cities[1]), view.rows.at(2));

  Run("site1 area:0 tick:12 tick:0");
  s = window->SelectionAtStart();
  EXPECT_EQ(s.site, Site::kMiravel);
  EXPECT_EQ(s.prefecture, 0);
  // Ticked rows 0 and 12 become prefecture numbers 1 and 13, one more than the row index.
  EXPECT_EQ(s.prefectures, (std::vector<int>{1, 13}));
  EXPECT_TRUE(s.cities.empty());
}

struct ClearCase {
  const char* name;
  std::string before;
  bool answer;
  int site;
  int area;
  std::string ticks;  // "" = every row unticked
};

TEST_F(SelectionRules, Clear) {
  const ClearCase cases[] = {
      {"はい: site 1, all prefectures, nothing ticked", "site2 area:13 tick:0-1", true, 1, 0, ""},
      {"はい with the box ticked", "all", true, 1, 0, ""},
      {"いいえ changes nothing", "site2 tick:2", false, 2, 0, "001" + Repeat('0', 44)},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    view.Reset();
    Open();
    Run(c.before);
    // Earlier log lines are cleared, so the only line expected is the confirmation question.
    view.log.clear();
    // The answer is keyed by the question's caption; いいえ leaves site 2 and the tick on row 2 in
    // place.
    view.answers["変更確認"] = c.answer;
    Run("clear");
    EXPECT_EQ(view.log, std::vector<std::string>{
                            "question|変更確認|設定した条件を初期化します。\nよろしいですか？"});
    EXPECT_EQ(SiteNumber(window->ChosenSite()), c.site);
    EXPECT_EQ(view.areaEntry, c.area);
    // In every case the list ends up showing all 47 prefectures with the first row highlighted.
    EXPECT_EQ(view.rows.size(), 47u);
    EXPECT_EQ(view.Ticks(), c.ticks.empty() ? Repeat('0', 47) : c.ticks);
    EXPECT_FALSE(view.checked[Control::chkArea]);
    EXPECT_EQ(view.highlighted, 0);
    window.reset();
  }
}

}  // namespace
}  // namespace mv::window::test
