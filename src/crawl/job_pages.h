// Fetching pages and pausing on behalf of a job.
#pragma once

#include <string>
#include <vector>

#include "common/page_file.h"

namespace mv {

class CrawlJob;

// Removes the job's temporary page file, then downloads `url` into it, so that a fetch that
// fails reads as a missing page and never as the previous one. Counts the attempt and, when the
// page arrived, the fetch on the job. Returns whether the page arrived in full; a page cut short is
// kept in the file (it is this page's own text) and counts as reached.
bool FetchJobPage(CrawlJob& job, const std::string& url);

// Waits `ms` milliseconds times the job's pace factor. Returns early when the job is told to
// stop (the caller tests the stop flag next anyway).
void PauseJob(CrawlJob& job, int ms);

// The lines of the job's temporary page file; no lines when the file is missing or cannot be read
// (a fetch that failed), so the parsers see an empty page and still write their record.
PageLines LoadJobPageLines(const CrawlJob& job);

}  // namespace mv
