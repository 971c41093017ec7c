/*
 * Runs child programs for tests in two ways. RunProcess spawns a program, waits, and catches its
 * standard output and error in two mkstemp files under /tmp, which it reads back and deletes.
 * StartProcess forks and returns at once: the child sends both streams to one file and runs under
 * a file-size limit, and WaitForExit reaps it later.
 */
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
  // Because the output goes to files, the parent can wait without reading, whereas a full pipe
  // would stall the child.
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
  // If the spawn fails, or a signal ends the child, exitCode stays -1.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
      r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(outFd);
  ::close(errFd);
  // Read only after the child has ended, so the files hold all it wrote.
  r.out = ReadFileBytes(outTmpl);
  r.err = ReadFileBytes(errTmpl);
  std::remove(outTmpl);
  std::remove(errTmpl);
  return r;
}

pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& outputPath, rlim_t fileSizeLimit) {
  // Everything the child needs is made before the fork: after it, the child only opens, redirects,
  // limits and runs the program.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const char* const output = outputPath.empty() ? "/dev/null" : outputPath.c_str();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    // RLIMIT_FSIZE caps each file the child writes. If execv fails, _exit(127) ends the child
    // without running the parent's exit handlers.
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid)
    return -1;
  // A child ended by SIGTERM (15) gives -15, and a failed waitpid gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace mv::test
