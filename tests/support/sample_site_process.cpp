/*
 * Starts the sample server with both sites on port 0 of two loopback addresses and its standard
 * output on a pipe. It then reads lines until "site1 " and "site2 " lines have both given an
 * origin or ten seconds pass, and ok() reports whether both came. Stop sends SIGTERM and reaps the
 * child once. The destructor calls Stop and then closes the pipe's read end. CrawlArgs builds a
 * job's arguments from the reported origins.
 */
#include "support/sample_site_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace mv::test {

SampleSiteProcess::SampleSiteProcess(const std::string& program, const std::string& db,
                                     const std::vector<std::string>& extraArgs) {
  int fds[2];
  if (::pipe(fds) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // The child drops its copy of the read end, so the parent's end is the only reader.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {program,   "serve",       "--site1", "127.0.0.1:0",
                                   "--site2", "127.0.0.2:0", "--db",    db};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  // argv points into args, which outlives the posix_spawn call.
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(fds[0]);
    return;
  }
  // Read "site1 URL" and "site2 URL" lines, for at most ten seconds.
  std::string buffer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::size_t pos;
    // Complete lines are handled first and a partial line waits in buffer; "site1 X\n" sets
    // site1Origin_ to "X".
    while ((pos = buffer.find('\n')) != std::string::npos) {
      const std::string line = buffer.substr(0, pos);
      buffer.erase(0, pos + 1);
      if (line.rfind("site1 ", 0) == 0)
        site1Origin_ = line.substr(6);
      if (line.rfind("site2 ", 0) == 0)
        site2Origin_ = line.substr(6);
    }
    if (ok())
      break;
    pollfd p{fds[0], POLLIN, 0};
    // Polls of 200 ms let the deadline be checked while the server is silent.
    if (::poll(&p, 1, 200) > 0) {
      char buf[512];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      // End of file or a read error stops waiting; ok() stays false unless both lines came.
      if (n <= 0)
        break;
      buffer.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Kept open until the server is stopped, so that later output cannot kill it with SIGPIPE.
  stdoutFd_ = fds[0];
}

int SampleSiteProcess::Stop() {
  if (pid_ <= 0)
    return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  const pid_t waited = ::waitpid(pid_, &status, 0);
  // Reset so that a second Stop, such as the destructor's, returns -1 without signalling.
  pid_ = -1;
  return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SampleSiteProcess::~SampleSiteProcess() {
  Stop();
  if (stdoutFd_ >= 0)
    ::close(stdoutFd_);
}

std::vector<std::string> CrawlArgs(const SampleSiteProcess& server, const std::string& db, int site,
                                   const std::vector<std::string>& selection,
                                   const std::string& out, const std::string& pace) {
  // --site and its number come first, so out always sits at index 3.
  std::vector<std::string> args = {"--site",         std::to_string(site),
                                   "--out",          out,
                                   "--db",           db,
                                   "--site1-origin", server.site1Origin(),
                                   "--site2-origin", server.site2Origin(),
                                   "--pace",         pace};
  args.insert(args.end(), selection.begin(), selection.end());
  return args;
}

}  // namespace mv::test
