// The Windows test programs' run: a temporary folder of the run's own (gtest's TempDir() follows
// TEST_TMPDIR), removed when the tests have run.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mv::test {

// RUN_ALL_TESTS in the folder "<temp>\<prefix><process id>"; its result.
inline int RunAllTestsInOwnTempDir(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) /
                                    (prefix + std::to_string(GetCurrentProcessId()));
  const bool own = std::filesystem::create_directory(dir, ec);
  if (own)
    _putenv_s("TEST_TMPDIR", (dir.string() + "\\").c_str());
  const int rc = RUN_ALL_TESTS();
  if (own)
    std::filesystem::remove_all(dir, ec);
  return rc;
}

}  // namespace mv::test
