// Reading site-2 pages as tokens cut at ">".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/sjis_text.h"
#include "crawl/page_tokens.h"

namespace mv {
namespace {

using Tokens = std::vector<SjisText>;

// Each case pins one tokenizing rule. A token ends at every ">", so a ">" at the end adds an empty
// final token. A token that starts with a double quote keeps ">" as text, and in it "" stands for
// one quote. A quote elsewhere is plain text. A Shift-JIS lead byte takes the byte after it, even
// ">": in "a\x82>b>c" only the second ">" cuts, while in "a\x82\x82>b" the second \x82 is the
// first one's partner, so the ">" cuts.
TEST(TokenizePageText, CutsAtEveryGreaterThanSign) {
  struct Case {
    const char* what;
    std::string text;
    Tokens want;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"no delimiter", "abc", {"abc"}},
      {"lone delimiter", ">", {"", ""}},
      {"final delimiter adds an empty token", "<p>", {"<p", ""}},
      {"empty tokens between delimiters", "<a>>b", {"<a", "", "b"}},
      {"text after a tag", "<a href=x>link</a>", {"<a href=x", "link</a", ""}},
      {"blanks belong to tokens", " <b > x ", {" <b ", " x "}},
      {"quoted token with a doubled quote and text after it",
       "<a>\"x\"\"y>z\"tail>w",
       {"<a", "x\"y>z", "tail", "w"}},
      {"quoted token ending the text", "<a>\"q\"", {"<a", "q"}},
      {"quoted token then the final delimiter", "<a>\"q\">", {"<a", "q", ""}},
      {"unclosed quote runs to the end", "<a>\"q>r", {"<a", "q>r"}},
      {"empty quoted token", "\"\">x", {"", "x"}},
      {"a quote inside a token is plain text",
       "<a class=\"c\">b\"c>",
       {"<a class=\"c\"", "b\"c", ""}},
      {"double-byte text around delimiters", Sjis("<p>表示</p>"), {"<p", Sjis("表示</p"), ""}},
      {"double-byte text inside quotes",
       Sjis("\"東京\"\"都\"区>x"),
       {Sjis("東京\"都"), Sjis("区"), "x"}},
      {"trail bytes equal to ASCII signs", Sjis("ソ表|>ポ"), {Sjis("ソ表|"), Sjis("ポ")}},
      {"lead byte ending the text", "a>\x82", {"a", "\x82"}},
      {"lead byte ending an unclosed quote", "\"a\x82", {"a\x82"}},
      {"a stray lead byte takes the delimiter after it", "a\x82>b>c", {"a\x82>b", "c"}},
      {"two lead bytes make one character before the delimiter", "a\x82\x82>b", {"a\x82\x82", "b"}},
  };
  // The case's description is streamed into the failure message, so a failing row names itself.
  for (const Case& c : cases) {
    EXPECT_EQ(TokenizePageText(c.text), c.want) << c.what;
  }
}

// Each line loses its blanks at both ends and goes from UTF-8 to Shift-JIS before the lines are
// joined and tokenized. A blank or empty input gives no tokens at all, not one empty token.
TEST(TokenizePageLines, TrimsConvertsAndJoinsLinesWithNothingBetween) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Tokens want;
  };
  const Case cases[] = {
      {"a tag split over two lines loses the blanks at the line ends",
       {"<div class=\"a\"   ", "   id=\"b\">x</div>"},
       {"<div class=\"a\"id=\"b\"", "x</div", ""}},
      {"words of two lines are joined directly", {"<p>JR", "  line</p>"}, {"<p", "JRline</p", ""}},
      {"UTF-8 becomes Shift-JIS", {"<p>東京都</p>"}, {"<p", Sjis("東京都</p"), ""}},
      {"an invalid UTF-8 line contributes nothing",
       {"<p>", "\xE3\x81", "abc</p>"},
       {"<p", "abc</p", ""}},
      {"a character without a Shift-JIS form becomes a question mark",
       {"<p>9:00⁓18:00</p>"},
       {"<p", "9:00?18:00</p", ""}},
      {"no lines", {}, {}},
      {"blank lines only", {"  ", ""}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokenizePageLines(c.lines), c.want) << c.what;
  }
}

// The loaded tokens replace the vector's contents rather than add to them. Lines ending in CRLF or
// LF are trimmed and joined as in TokenizePageLines, and a file that cannot be read leaves the
// vector empty.
TEST(LoadPageTokens, ReadsTheFileAndGivesNothingForAMissingOne) {
  const std::string path = ::testing::TempDir() + "page_tokens_test.dat";
  {
    std::ofstream out(path, std::ios::binary);
    out << "<h3 class=\"t\">\r\n  <a href=\"/agency/A1\">\r\n名前</a>\n</h3>";
  }
  // The stale entry shows the load clears the vector first.
  Tokens tokens{"left over"};
  LoadPageTokens(path, tokens);
  EXPECT_EQ(tokens,
            (Tokens{"<h3 class=\"t\"", "<a href=\"/agency/A1\"", Sjis("名前</a"), "</h3", ""}));

  // With the file gone, the second load exercises the missing-file case.
  std::remove(path.c_str());
  LoadPageTokens(path, tokens);
  EXPECT_TRUE(tokens.empty());
}

}  // namespace
}  // namespace mv
