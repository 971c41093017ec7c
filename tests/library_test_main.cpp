// The library tests' entry point: every run gets a temporary folder of its own (gtest's
// TempDir() follows TEST_TMPDIR), so runs side by side never share a file, and the folder is
// removed at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string dir = (std::filesystem::temp_directory_path() / "mv_lib_tests_XXXXXX").string();
  const bool own = ::mkdtemp(dir.data()) != nullptr;
  if (own)
    ::setenv("TEST_TMPDIR", dir.c_str(), 1);
  const int rc = RUN_ALL_TESTS();
  if (own) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  return rc;
}
