#include "support/run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/test_files.h"

extern char** environ;

namespace mv::test {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args) {
  char outTmpl[] = "/tmp/mv-out-XXXXXX";
  char errTmpl[] = "/tmp/mv-err-XXXXXX";
  const int outFd = ::mkstemp(outTmpl);
  const int errFd = ::mkstemp(errTmpl);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProcessResult r;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
      r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(outFd);
  ::close(errFd);
  r.out = ReadFileBytes(outTmpl);
  r.err = ReadFileBytes(errTmpl);
  std::remove(outTmpl);
  std::remove(errTmpl);
  return r;
}

}  // namespace mv::test
