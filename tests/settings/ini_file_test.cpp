// Settings file: key-by-key reads and writes that keep everything else.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "settings/ini_file.h"
#include "support/test_files.h"

namespace mv {
namespace {

TEST(IniFile, ReadsWithDefaultsAndWritesKeepingOtherSections) {
  const std::string path = testing::TempDir() + "mv_ini_test.ini";
  std::remove(path.c_str());
  EXPECT_EQ(ReadIniInt(path, "Config", "Area", 0), 0);
  EXPECT_EQ(ReadIniString(path, "Sites", "Site1Origin", "x"), "x");

  {
    std::ofstream(path, std::ios::binary) << "; note\r\n[Sites]\r\nSite1Origin = http://a:1 \r\n"
                                          << "[config]\r\nSelMode=1\r\nArea=abc\r\n";
  }
  EXPECT_EQ(ReadIniString(path, "Sites", "site1origin"), "http://a:1");
  EXPECT_EQ(ReadIniInt(path, "Config", "SelMode", 0), 1);
  EXPECT_EQ(ReadIniInt(path, "Config", "Area", 7), 7);  // not a number

  ASSERT_TRUE(WriteIniString(path, "Config", "Area", "13"));
  ASSERT_TRUE(WriteIniString(path, "Config", "SelArea", "0110"));
  ASSERT_TRUE(WriteIniString(path, "Other", "K", "v"));
  EXPECT_EQ(test::ReadFileBytes(path),
            "; note\r\n[Sites]\r\nSite1Origin = http://a:1 \r\n[config]\r\nSelMode=1\r\nArea=13\r\n"
            "SelArea=0110\r\n[Other]\r\nK=v\r\n");
  EXPECT_FALSE(WriteIniString("/nonexistent-dir/x.ini", "A", "b", "c"));
  std::remove(path.c_str());
}

// A file whose last line an editor left without its line end gets one: every line the writer
// leaves, the last included, ends with CR LF (whether the key is added or replaced).
TEST(IniFile, EveryWriteLeavesTheLastLineEnded) {
  const std::string path = testing::TempDir() + "mv_ini_line_end_test.ini";
  const struct {
    const char* before;
    const char* key;
    const char* after;
  } cases[] = {
      {"[Sites]\r\nSite1Origin=http://a:1", "Site2Origin",
       "[Sites]\r\nSite1Origin=http://a:1\r\nSite2Origin=v\r\n"},
      {"[Sites]\nSite1Origin=http://a:1", "Site1Origin", "[Sites]\r\nSite1Origin=v\r\n"},
      {"", "Site1Origin", "[Sites]\r\nSite1Origin=v\r\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
    ASSERT_TRUE(WriteIniString(path, "Sites", c.key, "v"));
    EXPECT_EQ(test::ReadFileBytes(path), c.after) << c.before;
  }
  std::remove(path.c_str());
}

// Files as editors leave them: a byte-order mark before the first section, quoted values.
TEST(IniFile, ReadsPastAByteOrderMarkAndUnquotesValues) {
  const std::string path = testing::TempDir() + "mv_ini_bom_test.ini";
  {
    std::ofstream(path, std::ios::binary)
        << "\xEF\xBB\xBF[Config]\r\nSelMode=\"1\"\r\nArea = '13' \r\nSelArea=\"0110\r\n"
        << "Empty=\"\"\r\nInner=a\"b\"c\r\nOne=\"\r\n";
  }
  const struct {
    const char* key;
    const char* want;
  } cases[] = {
      {"SelMode", "1"}, {"Area", "13"},       {"SelArea", "\"0110"},  // unmatched: kept
      {"Empty", ""},    {"Inner", "a\"b\"c"}, {"One", "\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadIniString(path, "Config", c.key, "missing"), c.want) << c.key;
  EXPECT_EQ(ReadIniInt(path, "Config", "Area", 0), 13);

  // A write finds the section behind the mark instead of adding a second one, and keeps the mark.
  ASSERT_TRUE(WriteIniString(path, "Config", "SelMode", "0"));
  const std::string written = test::ReadFileBytes(path);
  EXPECT_EQ(written.find("[Config]"), written.rfind("[Config]")) << written;
  EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF[Config]\r\nSelMode=0\r\n")) << written;
  EXPECT_EQ(ReadIniInt(path, "Config", "SelMode", 7), 0);
  EXPECT_EQ(ReadIniInt(path, "Config", "Area", 0), 13);
  std::remove(path.c_str());
}

// A mark after the mark is text of the first line, so "\uFEFF[Sites]" is no section header:
// writes keep it so, and writing the same value twice leaves the file as the first write made it.
TEST(IniFile, WritesKeepTheFirstLineBehindTheMark) {
  const std::string path = testing::TempDir() + "mv_ini_two_marks_test.ini";
  const std::string before = "\xEF\xBB\xBF\xEF\xBB\xBF[Sites]\r\nSite1Origin=x\r\n";
  { std::ofstream(path, std::ios::binary) << before; }
  EXPECT_EQ(ReadIniString(path, "Sites", "Site1Origin", "missing"), "missing");
  for (int write = 1; write <= 2; ++write) {
    ASSERT_TRUE(WriteIniString(path, "Config", "SelMode", "1"));
    EXPECT_EQ(test::ReadFileBytes(path), before + "[Config]\r\nSelMode=1\r\n") << "write " << write;
    EXPECT_EQ(ReadIniString(path, "Sites", "Site1Origin", "missing"), "missing");
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace mv
