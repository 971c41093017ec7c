// Reading site-2 pages as tokens cut at ">".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sites/site2/page_tokens.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

using Tokens = std::vector<std::string>;

// Checks how page text is cut into tokens at each ">" and how whole pages become tokens.
// CutPageTokens takes a writable buffer and its length and gives views into that buffer; a token
// that opens with a double quote runs to the next single quote, and a doubled quote inside it
// stands for one. MakePageTokens takes a PageBuffer of CRLF-ended lines, trims each line at both
// ends and joins the lines with nothing between them; the tokens, passed through TokenText, come
// out in Shift-JIS. LoadPageTokens reads a file in the same way and gives an empty token list when
// the file is missing.
Tokens Strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

// The tokens of a page as the rules read them, in Shift-JIS.
Tokens Converted(const PageTokens& page) {
  Tokens out;
  // TokenText gives the text of one token as the rules read it, so an empty page gives an empty
  // list.
  for (const std::string_view token : page.tokens)
    out.push_back(TokenText(token));
  return out;
}

TEST(CutPageTokens, CutsAtEveryGreaterThanSign) {
  struct Case {
    const char* what;
    std::string text;
    Tokens want;
  };
  // A text with n delimiters outside quotes gives n + 1 tokens: "<a>>b" has two and gives three,
  // and a final ">" adds an empty last token. A quoted token ends at its closing quote, and any
  // text after it up to the next ">" forms a token of its own, as with "tail".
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
      {"multi-byte text around delimiters", "<p>表示</p>", {"<p", "表示</p", ""}},
      {"multi-byte text inside quotes", "\"東京\"\"都\"区>x", {"東京\"都", "区", "x"}},
      {"several quoted strings unescaped in place",
       "\"a\"\"b\">\"\"\"\">\"d\"\"\"",
       {"a\"b", "\"", "d\""}},
  };
  for (const Case& c : cases) {
    // The text is copied into a local string so that CutPageTokens gets a writable buffer, which
    // the in-place unescaping cases need.
    std::string text = c.text;
    EXPECT_EQ(Strings(CutPageTokens(text.data(), text.size())), c.want) << c.what;
  }
}

TEST(MakePageTokens, TrimsJoinsAndConvertsWhereRead) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Tokens want;
  };
  // Each line loses its blanks at both ends before the lines are joined, so a tag broken across
  // lines closes up, as in "a"id=. A line of invalid UTF-8 is dropped whole, and a character with
  // no Shift-JIS form becomes "?".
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
      {"a quoted string spanning two lines",
       {"<a>\"東京  ", "  都\"\"区\">x"},
       {"<a", Sjis("東京都\"区"), "x"}},
      {"no lines", {}, {}},
      {"blank lines only", {"  ", ""}, {}},
  };
  for (const Case& c : cases) {
    std::string page;
    // Every line, the last one included, ends in CRLF, so the trimming has to remove the CR
    // together with the blanks.
    for (const std::string& line : c.lines)
      page += line + "\r\n";
    EXPECT_EQ(Converted(MakePageTokens(PageBuffer(page))), c.want) << c.what;
  }
}

TEST(LoadPageTokens, ReadsTheFileAndGivesNothingForAMissingOne) {
  const std::string path = ::testing::TempDir() + "page_tokens_test.dat";
  {
    std::ofstream out(path, std::ios::binary);
    // The file mixes CRLF and LF endings and has a line with leading blanks, and its last line has
    // no ending at all.
    out << "<h3 class=\"t\">\r\n  <a href=\"/agency/A1\">\r\n名前</a>\n</h3>";
  }
  EXPECT_EQ(Converted(LoadPageTokens(path)),
            (Tokens{"<h3 class=\"t\"", "<a href=\"/agency/A1\"", Sjis("名前</a"), "</h3", ""}));

  // After the file is removed, the same path must give an empty token list.
  std::remove(path.c_str());
  EXPECT_TRUE(LoadPageTokens(path).tokens.empty());
}

}  // namespace
}  // namespace mv
