// The command line's text on a Windows console: Japanese must reach the console as characters,
// whatever the console's code page (UTF-8 bytes on a console of code page 932 or 437 show as
// other characters). The test makes a console of its own and reads its cells back (under Wine
// the console needs a display: tests/windows_under_wine runs the tests on Xvfb).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "cli/text_output.h"

namespace mv::cli {
namespace {

class ConsoleText : public testing::Test {
 protected:
  void SetUp() override {
    FreeConsole();
    if (!AllocConsole())
      GTEST_SKIP() << "no console can be made here";
    console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console_, INVALID_HANDLE_VALUE);
    DWORD mode = 0;
    if (!GetConsoleMode(console_, &mode))
      GTEST_SKIP() << "the console has no screen (Wine without a display)";
    // A code page that cannot show Japanese: only UTF-16 writes get it right.
    SetConsoleOutputCP(437);
  }
  void TearDown() override {
    if (fd_ >= 0)
      _close(fd_);  // closes console_ too
    else if (console_ != INVALID_HANDLE_VALUE)
      CloseHandle(console_);
    FreeConsole();
  }

  // The characters of the console's first row, double-width characters counted once.
  std::wstring FirstRow() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console_, &info))
      return {};
    std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console_, cells.data(), static_cast<DWORD>(cells.size()), {0, 0},
                                &read);
    cells.resize(read);
    std::wstring row;
    for (wchar_t c : cells) {
      if (row.empty() || c != row.back() || c < 0x3000)
        row += c;
    }
    return row.substr(0, row.find_last_not_of(L' ') + 1);
  }

  HANDLE console_ = INVALID_HANDLE_VALUE;
  int fd_ = -1;
};

TEST_F(ConsoleText, JapaneseReachesTheConsoleAsCharacters) {
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(console_), _O_WRONLY);
  ASSERT_GE(fd_, 0);
  struct Case {
    const char* name;
    bool (*write)(int fd, const std::string& text);
  };
  const Case cases[] = {
      {"file descriptor (the progress line)",
       [](int fd, const std::string& text) { return WriteTextToFd(fd, text); }},
      {"stream (messages)",
       [](int fd, const std::string& text) {
         std::FILE* stream = _fdopen(_dup(fd), "w");
         const bool ok = stream && PrintText(stream, "%s", text.c_str());
         if (stream)
           std::fclose(stream);
         return ok;
       }},
  };
  for (const Case& c : cases) {
    SetConsoleCursorPosition(console_, {0, 0});
    DWORD written = 0;
    FillConsoleOutputCharacterW(console_, L' ', 200, {0, 0}, &written);
    ASSERT_TRUE(c.write(fd_, "事業所ツール 千代田区 : 3/3件")) << c.name;
    EXPECT_EQ(FirstRow(), L"事業所ツール 千代田区 : 3/3件") << c.name;
  }
}

}  // namespace
}  // namespace mv::cli
