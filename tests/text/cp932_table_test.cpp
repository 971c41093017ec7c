// The code page 932 table of the platform the tests are built for: the JIS meanings of the
// characters where the Linux (iconv) and Windows tables part ways give the same bytes on both,
// the few characters still listed as differences give each platform's own bytes, and both behave
// alike everywhere else that matters to a CSV.
#include <gtest/gtest.h>

#include <string>

#include "text/cp932_differences.h"
#include "text/sjis_codec.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Cp932Table, JisMeaningsGiveTheSameBytesOnEveryPlatform) {
  for (const SameCp932Form& f : kSameCp932Forms) {
    SCOPED_TRACE(static_cast<unsigned>(f.codePoint));
    // Alone, in a run of other characters, and through the per-character table.
    EXPECT_EQ(Utf8ToSjis(Utf8Of(f.codePoint)), f.bytes);
    EXPECT_EQ(Utf8ToSjis("9:00" + Utf8Of(f.codePoint) + "18:00 営業"),
              "9:00" + std::string(f.bytes) + "18:00 " + Sjis("営業"));
    std::string run;
    AppendCp932Run("漢" + Utf8Of(f.codePoint) + "字", run);
    EXPECT_EQ(run, Sjis("漢") + std::string(f.bytes) + Sjis("字"));
    // The Windows counterpart keeps its own form: both characters share the bytes.
    EXPECT_EQ(Utf8ToSjis(Utf8Of(f.windowsCodePoint)), f.bytes);
  }
}

TEST(Cp932Table, ListedDifferencesGiveThisPlatformsBytes) {
  for (const Cp932Difference& d : kCp932Differences) {
#ifdef _WIN32
    const std::string_view want = d.windowsBytes;
#else
    const std::string_view want = d.iconvBytes;
#endif
    SCOPED_TRACE(static_cast<unsigned>(d.codePoint));
    EXPECT_EQ(Utf8ToSjis("9:00" + Utf8Of(d.codePoint) + "漢"),
              "9:00" + std::string(want) + Sjis("漢"));
  }
}

// Page text is converted through a table of each character's form, filled from the platform's
// converter as characters are met: for every character of the Basic Multilingual Plane the
// table gives what the converter gives for the whole text at once, on first meeting and after.
TEST(Cp932Table, EveryCharacterConvertsAsTheConverterDoes) {
  std::string all;
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp < 0xD800 || cp > 0xDFFF)
      all += Utf8Of(cp);
  }
  std::string converter;
  AppendCp932Run(all, converter);
  EXPECT_EQ(Utf8ToSjis(all), converter);
  EXPECT_EQ(Utf8ToSjis(all), converter);
}

TEST(Cp932Table, CharactersWithoutAFormBecomeOneQuestionMarkEach) {
  struct Case {
    std::string utf8;
    std::string sjis;
  };
  const Case cases[] = {
      {"caf\u00E9", "caf?"},    // no best-fit look-alike ("e")
      {"a\U0001F600b", "a?b"},  // beyond the BMP: one "?", not one per half
      {"\u2460\uFF5E\u30FC", "\x87\x40\x81\x60\x81\x5B"},  // NEC and full-width forms
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
}

TEST(Cp932Table, BadBytesDecodeToOneReplacementEach) {
  EXPECT_EQ(SjisToUtf8("\x82\xA0"), "\u3042");
  EXPECT_EQ(SjisToUtf8(std::string("a\x82", 2)), "a\uFFFD");  // cut-off double-byte character
  EXPECT_EQ(SjisToUtf8("\x81\x20x"), "\uFFFD x");             // invalid trail byte kept
  EXPECT_EQ(SjisToUtf8("\x81\x60"), "\uFF5E");
}

}  // namespace
}  // namespace mv
