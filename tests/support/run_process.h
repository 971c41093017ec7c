// Running a program with arguments and collecting its exit status and output, for tests.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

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

// Starts `program` with `args` (no shell) and returns at once: its process id, or -1. What it
// prints (standard output and error alike) goes to the file `outputPath`, or is thrown away when
// the path is empty. `fileSizeLimit` bytes, when given, is the largest file it may write.
pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& outputPath = {}, rlim_t fileSizeLimit = RLIM_INFINITY);

// Waits for a started process to end: its exit status, or minus the signal that ended it.
int WaitForExit(pid_t pid);

}  // namespace mv::test
