// The progress line's text: widths of Japanese text, cutting with "…", and a line that fits any
// terminal width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "cli/text_width.h"

namespace mv::cli {
namespace {

TEST(TextWidth, WideCharactersTakeTwoColumns) {
  struct Case {
    std::string text;
    int columns;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"東京都", 6},
      {"神奈川県 - 横浜市保土ケ谷区", 27},
      {"ｶﾅ", 2},    // half-width katakana
      {"Ａ１", 4},  // full-width forms
      {"千代田区 : 12/30件", 18},
      {"\u3000", 2},  // ideographic space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
    EXPECT_EQ(TableDisplayWidth(c.text), c.columns) << c.text;  // the fallback agrees
  }
}

TEST(TextWidth, ControlCharactersAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(PrintableText("千代田区"), "千代田区");
  EXPECT_EQ(PrintableText("a\x1b[2Jb"), "a?[2Jb");  // no escape sequence reaches the terminal
  EXPECT_EQ(PrintableText("x\ry\n"), "x?y?");
  EXPECT_EQ(PrintableText("\x82\xa0"), "??");  // Shift-JIS bytes, not UTF-8
  EXPECT_EQ(PrintableText("\xe6\x9d"), "??");  // a character cut short
  EXPECT_EQ(PrintableText("\xc0\xaf"), "??");  // an overlong form
  EXPECT_EQ(DisplayWidth(PrintableText("東\xff京")), 5);
}

TEST(TextWidth, FitToWidthKeepsTheEndAfterAnEllipsis) {
  struct Case {
    std::string text;
    int columns;
    std::string fitted;
  };
  const Case cases[] = {
      {"東京都 - 千代田区", 20, "東京都 - 千代田区"},
      {"東京都 - 千代田区", 17, "東京都 - 千代田区"},
      {"東京都 - 千代田区", 16, "…京都 - 千代田区"},
      {"東京都 - 千代田区", 10, "… 千代田区"},
      {"東京都 - 千代田区", 9, "…千代田区"},
      {"東京都 - 千代田区", 8, "…代田区"},  // a wide character is never split
      {"東京都 - 千代田区", 2, "…"},
      {"東京都 - 千代田区", 0, ""},
      {"abcdef", 4, "…def"},
  };
  for (const Case& c : cases) {
    const std::string got = FitToWidth(c.text, c.columns);
    EXPECT_EQ(got, c.fitted) << c.text << " in " << c.columns;
    EXPECT_LE(DisplayWidth(got), c.columns);
  }
}

TEST(ProgressLine, NeverWiderThanTheTerminalLeavesItsLastColumn) {
  const std::vector<std::string> labels = {
      "", "東京都 - 港区", "神奈川県 - 横浜市保土ケ谷区",
      "北海道 - 札幌市中央区札幌市中央区札幌市中央区札幌市中央区札幌市中央区札幌市中央区"};
  for (const std::string& label : labels) {
    for (int columns = 0; columns <= 200; ++columns) {
      ProgressView view;
      view.share = 0.427;
      view.requestsDone = 10;
      view.requestsAhead = 30;  // a time left of hours
      view.label = label;
      view.handled = 100;
      view.reported = 14300;
      const std::string line = ComposeProgressLine(view, 3600, columns);
      EXPECT_LE(DisplayWidth(line), std::max(columns - 1, 0)) << label << " in " << columns;
      if (columns >= 24) {  // the share and the time left always stay
        EXPECT_EQ(line.rfind(" 42% ", 0), 0u) << line;
        EXPECT_NE(line.find("3:00:00 left"), std::string::npos) << line;
      }
      if (columns >= 80 && !label.empty()) {
        EXPECT_NE(line.find("100/14300件"), std::string::npos) << line;
      }
    }
  }
}

TEST(ProgressLine, ShowsBarTimeLeftLabelAndCountWhereThereIsRoom) {
  ProgressView view;
  view.share = 0.5;
  view.requestsDone = 50;
  view.requestsAhead = 50;
  view.label = "神奈川県 - 横浜市保土ケ谷区";
  view.handled = 100;
  view.reported = 143;
  const std::string wide = ComposeProgressLine(view, 78, 80);
  EXPECT_EQ(wide, " 50% [#########----------] 1:18 left 神奈川県 - 横浜市保土ケ谷区 : 100/143件");
  // 40 columns: the bar goes before the label is cut to its end.
  const std::string narrow = ComposeProgressLine(view, 78, 40);
  EXPECT_EQ(narrow, " 50% 1:18 left …保土ケ谷区 : 100/143件");
  view.requestsDone = 0;  // nothing done yet: no rate to tell the time left from
  EXPECT_NE(ComposeProgressLine(view, 5, 80).find("--:-- left"), std::string::npos);
}

TEST(ProgressLine, TimeLeftFormats) {
  EXPECT_EQ(FormatTimeLeft(0), "0:00");
  EXPECT_EQ(FormatTimeLeft(65), "1:05");
  EXPECT_EQ(FormatTimeLeft(3723), "1:02:03");
}

}  // namespace
}  // namespace mv::cli
