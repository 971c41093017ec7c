// Running a program with arguments and collecting its exit status and output, for tests.
#pragma once

#include <string>
#include <vector>

namespace mv::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` (no shell), waits for it, and returns what it printed.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace mv::test
