// The Windows library tests' entry point: every run gets a temporary folder of its own.
#include <gtest/gtest.h>

#include "support/own_temp_dir_win.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return mv::test::RunAllTestsInOwnTempDir("mv_win_lib_tests_");
}
