// Japanese folder and file names: the settings file, page files and the CSV output are found by
// UTF-8 names, which Windows takes in UTF-16 (its ANSI code page cannot hold them).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_path.h"
#include "platform/open_file.h"
#include "settings/ini_file.h"
#include "support/test_files.h"
#include "text/page_file.h"

namespace mv {
namespace {

class Utf8FileNames : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "設定フォルダ_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(PathFromUtf8(dir_));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(PathFromUtf8(dir_), ec);
  }
  std::string dir_;
};

TEST_F(Utf8FileNames, SettingsAreWrittenTwiceAndReadBack) {
  const std::string ini = dir_ + "/mv.ini";
  // The second write replaces the file the first one made (a rename over an existing file).
  ASSERT_TRUE(WriteIniString(ini, "Config", "Area", "13"));
  ASSERT_TRUE(WriteIniString(ini, "Sites", "Site1Origin", "http://127.0.0.1:8081"));
  ASSERT_TRUE(WriteIniString(ini, "Config", "Area", "14"));
  EXPECT_EQ(ReadIniInt(ini, "Config", "Area", 0), 14);
  EXPECT_EQ(ReadIniString(ini, "Sites", "Site1Origin"), "http://127.0.0.1:8081");
  EXPECT_EQ(test::ReadFileBytes(ini),
            "[Config]\r\nArea=14\r\n[Sites]\r\nSite1Origin=http://127.0.0.1:8081\r\n");
  EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(ini + ".tmp")));
}

TEST_F(Utf8FileNames, PageFilesAreCreatedFoundAndRead) {
  const std::string page = dir_ + "/一覧ページ.dat";
  EXPECT_FALSE(PageFileExists(page));
  std::FILE* f = OpenFileUtf8(page, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("first\r\nsecond\n", f);
  std::fclose(f);
  EXPECT_TRUE(PageFileExists(page));
  EXPECT_FALSE(PageFileExists(dir_));  // a folder is no page
  const std::vector<std::string> lines = LoadPageLines(page);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "second");
  EXPECT_EQ(PathToUtf8(PathFromUtf8(page)), page);
}

}  // namespace
}  // namespace mv
