#include "cli/job_report.h"

#include "crawl/crawl_job.h"

namespace mv::cli {

std::string FailureLine(const std::string& url, const FetchResult& last, int attempts) {
  const std::string cause = last.cause.empty() ? std::string("failed") : last.cause;
  return "miravel-cli: " + url + ": " + cause + " (" + std::to_string(attempts) + " attempts)";
}

std::vector<std::string> JobSummaryLines(const CrawlJob& job) {
  return {
      "offices written: " + std::to_string(job.officesWritten),
      "incomplete records: " + std::to_string(job.incompleteRecords),
      "pages requested: " + std::to_string(job.pagesRequested) +
          ", failed: " + std::to_string(job.pagesFailed),
      "retries: " + std::to_string(job.retries),
      // With the later result pages read, a city is left only with what its pages did not give.
      (job.allPages ? "cities not read whole: "
                    : "cities with more offices than their first list page: ") +
          std::to_string(job.citiesOverFirstPage) +
          " (offices not read: " + std::to_string(job.officesNotRead) + ")",
  };
}

std::string LastFailureCause(const CrawlJob& job) {
  return job.pagesFailed > 0 ? job.lastFailure.cause : std::string();
}

}  // namespace mv::cli
