// What the command line tells about a job's fetches: a line for each page that could not be
// fetched, and the summary at the end of a job.
#pragma once

#include <string>
#include <vector>

#include "net/download_page.h"

namespace mv {
class CrawlJob;
struct JobProgressRecord;
}  // namespace mv

namespace mv::cli {

// "miravel-cli: URL: CAUSE (N attempts)".
std::string FailureLine(const std::string& url, const FetchResult& last, int attempts);

// The job's account, one line each: offices written, incomplete records, pages requested and
// failed, retries, cities with more offices than their first list page (and offices not read).
std::vector<std::string> JobSummaryLines(const CrawlJob& job);

// What the job left unread because only each city's first list page is read: how many cities
// had more offices, and how many offices were not read.
std::string UnreadOfficesNotice(const CrawlJob& job);

// Where a resumed job goes on: after which city, with how many offices written before.
std::string ResumeNotice(const JobProgressRecord& from);

// The cause of the job's last failed page in words, or "" when no page failed.
std::string LastFailureCause(const CrawlJob& job);

}  // namespace mv::cli
