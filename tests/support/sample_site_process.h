// Starts the sample directory server on free loopback ports for one test and stops it after.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mv::test {

class SampleSiteProcess {
 public:
  // Starts `sample-site serve` with the area database and extra arguments (fault switches).
  SampleSiteProcess(const std::string& program, const std::string& db,
                    const std::vector<std::string>& extraArgs = {});
  ~SampleSiteProcess();
  SampleSiteProcess(const SampleSiteProcess&) = delete;
  SampleSiteProcess& operator=(const SampleSiteProcess&) = delete;

  bool ok() const { return !site1Origin_.empty() && !site2Origin_.empty(); }
  // Sends SIGTERM and waits for the server; returns its exit status (-1 when it did not exit
  // normally or was not running).
  int Stop();
  const std::string& site1Origin() const { return site1Origin_; }
  const std::string& site2Origin() const { return site2Origin_; }

 private:
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  std::string site1Origin_;
  std::string site2Origin_;
};

// The arguments of a job on `server` after the command word ("crawl", or "expect" for the
// server's prediction): site, output file (always the 4th), database, both origins, pace, then
// the selection flags.
std::vector<std::string> CrawlArgs(const SampleSiteProcess& server, const std::string& db, int site,
                                   const std::vector<std::string>& selection,
                                   const std::string& out, const std::string& pace = "0");

}  // namespace mv::test
