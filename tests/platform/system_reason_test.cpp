// The Japanese phrases for the system's file errors that the window and the command line show.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system_reason_ja.h"

namespace mv {
namespace {

TEST(SystemReasonJapanese, NamesTheCommonFileErrors) {
  const struct {
    int err;
    const char* reason;
  } cases[] = {
      {ENOENT, "フォルダが見つかりません"},   {ENOTDIR, "フォルダが見つかりません"},
      {EACCES, "アクセスが拒否されました"},   {EPERM, "アクセスが拒否されました"},
      {ENOSPC, "ディスクの空きが足りません"}, {EROFS, "書き込みできないドライブです"},
      {9999, "システムエラー 9999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemReasonJapanese(c.err), c.reason) << c.err;
  // A file to be read that is not there is the file, not its folder.
  EXPECT_EQ(SystemReadReasonJapanese(ENOENT), "ファイルが見つかりません");
  EXPECT_EQ(SystemReadReasonJapanese(EACCES), "アクセスが拒否されました");
}

}  // namespace
}  // namespace mv
