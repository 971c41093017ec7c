// The Windows library tests' entry point: every run gets a temporary folder of its own (gtest's
// TempDir() follows TEST_TMPDIR), removed at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) /
                                    ("mv_win_lib_tests_" + std::to_string(GetCurrentProcessId()));
  const bool own = std::filesystem::create_directory(dir, ec);
  if (own)
    _putenv_s("TEST_TMPDIR", (dir.string() + "\\").c_str());
  const int rc = RUN_ALL_TESTS();
  if (own)
    std::filesystem::remove_all(dir, ec);
  return rc;
}
