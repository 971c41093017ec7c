// What the driver needs from the program that runs it (the window or the command line).
#pragma once

#include <functional>
#include <string>

#include "net/download_page.h"
#include "text/sjis_text.h"

namespace mv {

class AreaDb;
class CrawlJob;

class JobHost {
 public:
  virtual ~JobHost() = default;

  // Runs `op` on the host's own thread (the window's thread) and returns once it has run.
  // An exception thrown by `op` is rethrown to the caller.
  virtual void Synchronize(const std::function<void()>& op) = 0;

  // The area database. Called only from inside a synchronised operation.
  virtual AreaDb& Database() = 0;

  // Progress of `job`, called only from inside synchronised operations. A host that has moved
  // on to a newer job ignores calls for an older one.
  virtual void ProgressInit(CrawlJob& job, int maximum) = 0;  // bar: 0..maximum, position 0
  virtual void ProgressStep(CrawlJob& job) = 0;               // bar advances by one
  virtual void ProgressText(CrawlJob& job, const SjisText& text) = 0;  // status line
  // A city's crawl has ended without a stop request; by default nothing is done.
  virtual void CityFinished(CrawlJob& /*job*/) {}

  // The completion path, run once at the very end of the job from a synchronised operation,
  // after the output file has been closed and running cleared.
  virtual void Finish(CrawlJob& job) = 0;

  // Told on the worker's thread as it happens, outside synchronised operations (a host that
  // shows them on another thread hands them over itself); by default nothing is done.
  // Each request as it ends: its URL, HTTP status, bytes received and time taken.
  virtual void RequestDone(CrawlJob& /*job*/, const std::string& /*url*/,
                           const FetchResult& /*attempt*/) {}
  // A page that could not be fetched after all its attempts: its URL, the last attempt and the
  // number of attempts.
  virtual void PageFailed(CrawlJob& /*job*/, const std::string& /*url*/,
                          const FetchResult& /*last*/, int /*attempts*/) {}
};

}  // namespace mv
