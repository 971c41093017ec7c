// Removing the file a job is to replace: what is removed, and why what stays stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_path.h"
#include "platform/file_removal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace mv;
namespace fs = std::filesystem;

namespace {

// Marks the file read-only as the system's file properties do.
void MakeReadOnly(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

bool ReadOnlyIsEnforced() {
#ifdef _WIN32
  return true;
#else
  return geteuid() != 0;  // the superuser writes any file
#endif
}

TEST(FileRemovalTest, WhatIsRemovedAndWhatIsRefused) {
  const fs::path dir = fs::path(testing::TempDir()) / "file_removal_出力";
  fs::remove_all(dir);
  fs::create_directories(dir / "フォルダ.csv");
  std::ofstream(dir / "古い.csv") << "old\r\n";
  std::ofstream(dir / "読み取り専用.csv") << "kept\r\n";
  MakeReadOnly(dir / "読み取り専用.csv");

  EXPECT_EQ(RemoveFileToReplace(PathToUtf8(dir / "ない.csv")), RemovalFailure::kNone);
  EXPECT_EQ(RemoveFileToReplace(PathToUtf8(dir / "古い.csv")), RemovalFailure::kNone);
  EXPECT_FALSE(fs::exists(dir / "古い.csv"));
  EXPECT_EQ(RemoveFileToReplace(PathToUtf8(dir / "フォルダ.csv")), RemovalFailure::kFolder);
  EXPECT_TRUE(fs::is_directory(dir / "フォルダ.csv"));
  if (ReadOnlyIsEnforced()) {
    EXPECT_EQ(RemoveFileToReplace(PathToUtf8(dir / "読み取り専用.csv")),
              RemovalFailure::kReadOnlyFile);
    EXPECT_TRUE(fs::exists(dir / "読み取り専用.csv"));
  }
#ifdef _WIN32
  // Open in another program that shares nothing, as Excel holds a workbook.
  const fs::path busy = dir / "使用中.csv";
  std::ofstream(busy) << "busy\r\n";
  HANDLE held = CreateFileW(busy.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RemoveFileToReplace(PathToUtf8(busy)), RemovalFailure::kInUse);
  CloseHandle(held);
#endif
  fs::permissions(dir / "読み取り専用.csv", fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(dir);
}

}  // namespace
