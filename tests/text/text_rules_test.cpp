// The basic Shift-JIS text operations and the three shared helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sites/site1/page_line.h"
#include "text/page_file.h"
#include "text/sjis_text.h"
#include "text/text_helpers.h"

namespace mv {
namespace {

using Lines = std::vector<std::string>;

TEST(SjisSearch, NeverMatchesOnATrailByte) {
  struct Case {
    std::string text, needle;
    std::size_t want;
  };
  const Case cases[] = {
      {"\x82\x50P", "P", 3},  // "１" then 'P': the 'P' inside "１" is skipped
      {"abc", "c", 3},
      {"abc", "", 0},
      {"", "a", 0},
      {"abc", "x", 0},
      {"\x88\x9F|", "|", 3},
      {"\x83\x7C|", "|", 3},  // "ポ" whose trail byte is '|'
      {"\x83\x7C", "|", 0},
      {"\x82\x82P", "P", 3},      // 0x82 0x82 is one character
      {"\x82\x82\x82P", "P", 0},  // ...then a lead byte whose trail is 'P'
      {Sjis("東京都港区"), Sjis("港区"), 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisFind(c.text, c.needle), c.want) << c.text << " / " << c.needle;
  }
}

TEST(SjisCopyTrim, FollowTheByteRules) {
  EXPECT_EQ(SjisCopy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(SjisCopy("abcdef", 0, 2), "ab");
  EXPECT_EQ(SjisCopy("abcdef", -5, 2), "ab");
  EXPECT_EQ(SjisCopy("abcdef", 5, 10), "ef");
  EXPECT_EQ(SjisCopy("abcdef", 7, 1), "");
  EXPECT_EQ(SjisCopy("abcdef", 1, 0), "");
  EXPECT_EQ(SjisCopy("abcdef", 1, -1), "");
  EXPECT_EQ(SjisTrim(std::string("\0 \t a b \r\n", 10)), "a b");
  EXPECT_EQ(SjisTrim(Sjis("　a　")), Sjis("　a　"));  // the full-width space stays
  EXPECT_EQ(SjisTrim("   "), "");
}

TEST(SjisReplaceAll, CaseInsensitiveOnBoundariesWithoutRescanning) {
  struct Case {
    std::string text, pattern, with, want;
  };
  const Case cases[] = {
      {"a<BR>b<br>c", "<br>", "|", "a|b|c"},
      {"aaa", "a", "aa", "aaaaaa"},          // inserted text is not scanned again
      {"abab", "aba", "x", "xb"},            // non-overlapping, left to right
      {"\x83\x7C|x", "|", "", "\x83\x7Cx"},  // trail byte '|' is not an occurrence
      {Sjis("[TEL]03"), "[tel]", "", "03"},
      {"&NBSP;x&nbsp", "&nbsp", " ", " ;x "},
      {"abc", "", "x", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisReplaceAll(c.text, c.pattern, c.with), c.want) << c.text;
  }
  // A letter that is the trail byte of a pattern character is compared exactly: "ア" is
  // 0x83 0x41, and 0x83 0x61 ("ヂ" range) must not match it.
  EXPECT_EQ(SjisReplaceAll("\x83\x61", "\x83\x41", "x"), "\x83\x61");
}

TEST(IsUtf8, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    bool want;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII text, longer than eight bytes", true},
      {"東京都千代田区", true},
      {"\xEF\xBD\x9E\xE3\x80\x9C", true},  // three-byte forms at the end of the text
      {"a\xE6\x9D", false},                // cut off after two of three bytes
      {"\xE6\x9D\x81\xE6", false},         // cut off at the end after a whole character
      {"\xE6\x41\x81", false},             // second byte no continuation byte
      {"\xE6\x9D\x41", false},             // third byte no continuation byte
      {"\xE0\x80\x80", false},             // overlong
      {"\xED\xA0\x80", false},             // surrogate
      {"\xED\x9F\xBF\xE0\xA0\x80", true},  // just below the surrogates, shortest E0 form
      {"\xF0\x9F\x98\x80", true},
      {"\x80", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsUtf8(c.text), c.want) << testing::PrintToString(c.text);
}

TEST(StartsWithMarker, ComparesTheFirstThreeBytesOfTheTrimmedLine) {
  EXPECT_TRUE(StartsWithMarker("   <p class=x>", "<p "));
  EXPECT_TRUE(StartsWithMarker("<div>", "<di"));
  EXPECT_FALSE(StartsWithMarker("<DIV>", "<di"));
  EXPECT_FALSE(StartsWithMarker("<d", "<di"));
  EXPECT_FALSE(StartsWithMarker("x<div", "<di"));
}

TEST(Utf8ToSjis, ConvertsWholeTextOrNothing) {
  EXPECT_EQ(Utf8ToSjis("abc"), "abc");
  EXPECT_EQ(Utf8ToSjis("東京"), "\x93\x8C\x8B\x9E");
  EXPECT_EQ(Utf8ToSjis("１－〒～"), "\x82\x50\x81\x7C\x81\xA7\x81\x60");
  EXPECT_EQ(Utf8ToSjis("a\xE6\x9D"), "");  // cut off after two of three bytes
  EXPECT_EQ(Utf8ToSjis("\xE6"), "");
  EXPECT_EQ(Utf8ToSjis("a\xE6"
                       "AAb"),
            "");                        // continuation byte outside 80..BF
  EXPECT_EQ(Utf8ToSjis("a😀b"), "a?b");  // no CP932 form
  EXPECT_EQ(Utf8ToSjis(""), "");
  EXPECT_EQ(SjisToUtf8(Utf8ToSjis("千代田区（株）")), "千代田区（株）");
}

TEST(StripTags, RemovesEveryTagInOnePass) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"<td class=x>東京都</td>", "東京都"},
      {"abc", "abc"},
      {"", ""},
      {"a < b", "a < b"},
      {"<<b>>", ">"},
      {"a<b<c>d", "ad"},
      {"a>b", "a>b"},
      {"x<br\n/>y", "xy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripTags(c.in), c.want) << c.in;
}

TEST(SplitText, AppendsNonEmptyPieces) {
  struct Case {
    std::string text, delimiter;
    Lines want;
  };
  const Case cases[] = {
      {"<input type=checkbox value=13101/>", " ", {"<input", "type=checkbox", "value=13101/>"}},
      {"  a  b ", " ", {"a", "b"}},
      {"a", " ", {"a"}},
      {"", " ", {}},
      {"a b", "", {"a b"}},
      {"a--b--", "--", {"a", "b"}},
  };
  for (const Case& c : cases) {
    Lines out{"kept"};
    SplitText(c.text, c.delimiter, out);
    Lines want{"kept"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(out, want) << c.text;
  }
}

TEST(ToHalfWidth, OnlySpacesHyphensAndDigits) {
  EXPECT_EQ(ToHalfWidth(Sjis("〒１０２－００７２")), Sjis("〒102-0072"));
  EXPECT_EQ(ToHalfWidth(Sjis("ＴＥＬ　０３")), Sjis("ＴＥＬ 03"));
  EXPECT_EQ(ToHalfWidth(Sjis("ー～（")), Sjis("ー～（"));
  EXPECT_EQ(ToHalfWidth("\x81\x81\x40"), "\x81\x81\x40");  // 0x81 0x40 here is no character
}

TEST(PageLines, SplitAtEveryLineEnd) {
  struct Case {
    std::string text;
    Lines want;
  };
  const Case cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n", {"a"}},
      {"a\n\nb\r\n", {"a", "", "b"}},
      {"", {}},
      {"\n", {""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {"\xEF\xBB\xBFx", {"\xEF\xBB\xBFx"}},
      {"\r\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> lines = SplitPageLines(c.text);
    EXPECT_EQ(Lines(lines.begin(), lines.end()), c.want);
  }
}

TEST(PageLines, MissingFileIsAnError) {
  EXPECT_THROW(LoadPageLines("/nonexistent/dir/page.dat"), PageFileError);
  const std::string path = testing::TempDir() + "page_lines.dat";
  { std::ofstream(path, std::ios::binary) << "x\r\ny"; }
  EXPECT_EQ(LoadPageLines(path), (Lines{"x", "y"}));
  std::remove(path.c_str());
}

TEST(LineRules, CleanAndRawLine) {
  EXPECT_EQ(CleanLine("  <p class=\"a\">東京<br>都</p>  "), Sjis("東京都"));
  EXPECT_EQ(RawLine("  <p>東京<br>都</p>  "), Sjis("<p>東京<br>都</p>"));
  EXPECT_EQ(CleanLine("<b>\xE6</b>"), "");  // invalid UTF-8 gives nothing
}

}  // namespace
}  // namespace mv
