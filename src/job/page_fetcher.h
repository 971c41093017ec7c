// Fetching pages and pausing on behalf of a job.
#pragma once

#include <string>
#include <vector>

#include "text/page_file.h"

namespace mv {

class CrawlJob;
class CrawlDriver;

// Removes the job's temporary page file, then fetches `url` into it with retries, so that a page
// that could not be fetched reads as a missing page and never as the previous one. Keeps the
// job's account (pages requested, fetched and failed, retries), tells the host of every request
// and of a page that failed, and ends the job early as unreachable once too many pages in a row
// have failed. Returns whether the page arrived.
bool FetchJobPage(CrawlDriver& worker, const std::string& url);

// Waits `ms` milliseconds times the job's pace factor. Returns early when the job is told to
// stop (the caller tests the stop flag next anyway).
void PauseJob(CrawlJob& job, int ms);

// The lines of the job's temporary page file; no lines when the file is missing or cannot be read
// (a fetch that failed), so the parsers see an empty page and still write their record.
PageLines LoadJobPageLines(const CrawlJob& job);

}  // namespace mv
