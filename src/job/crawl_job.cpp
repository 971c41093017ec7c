/*
 * Holds the derived views and bookkeeping of a job's state. These are the fetch settings handed to
 * crawlers, the CSV path behind a workbook target, the first-cause recording of output failures
 * and the tallies of offices that were reported but not read. NewCrawlJob builds the shared job
 * object from the gathered inputs.
 */
#include "job/crawl_job.h"

#include <cerrno>
#include <cstring>

#include "job/job_workbook.h"
#include "net/site_origin.h"
#include "officefile/office_workbook.h"

namespace mv {

FetchSettings CrawlJob::Fetch() const {
  FetchSettings s;
  s.site1Host = OriginHost(site1Origin);
  s.cancel = &stopRequested;
  s.connectTimeoutMs = connectTimeoutMs;
  s.stallTimeoutMs = stallTimeoutMs;
  s.caFile = caFile;
  // The session is non-null only while Execute runs, so settings taken outside a run carry no
  // connections.
  s.session = session;
  return s;
}

bool CrawlJob::WritesWorkbook() const {
  return IsWorkbookPath(outputFile);
}

std::string CrawlJob::CsvPath() const {
  return WritesWorkbook() ? WorkbookJournalPath(outputFile) : outputFile;
}

void CrawlJob::NoteFirstListPage(int reported, int listed) {
  listedOnFirstPage = listed;
  // For example, reported 45 and listed 20 adds one city and 25 unread offices; reported at or
  // below listed adds nothing.
  if (reported > listed) {
    ++citiesOverFirstPage;
    officesNotRead += reported - listed;
  }
}

bool CrawlJob::OriginSeemsWrong() const {
  // Only pages fetched in this run count. A job resumed from 30 fetched pages that is still at 30
  // got nothing this time.
  const int arrivedBefore = resumedFrom ? resumedFrom->pagesFetched : 0;
  if (status != JobStatus::kUnreachable || pagesFetched > arrivedBefore)
    return false;
  switch (lastFailure.kind) {
    case FetchFailure::kConnectionRefused:
    case FetchFailure::kNameNotResolved:
    case FetchFailure::kTlsCertificate:
    case FetchFailure::kTls:
      return true;
    default:
      return false;
  }
}

bool CrawlJob::ProxySeemsWrong() const {
  return status == JobStatus::kUnreachable && pagesFailed > 0 && IsProxyFailure(lastFailure.kind);
}

void CrawlJob::NoteCityPagesRead(int reported, int read) {
  if (reported > read) {
    ++citiesOverFirstPage;
    officesNotRead += reported - read;
  }
}

void CrawlJob::OutputFailed(const std::string& what) {
  if (outputError.empty()) {
    // errno must be read before anything else can change it. A zero errno becomes EIO, so the
    // message never names success.
    outputErrno = errno ? errno : EIO;
    outputError = what + ": " + std::strerror(outputErrno);
  }
  status = JobStatus::kOutputFailed;
  stopRequested.Set();
}

// The time-outs are not among the inputs and keep their class defaults.
std::shared_ptr<CrawlJob> NewCrawlJob(JobInputs inputs) {
  auto job = std::make_shared<CrawlJob>();
  job->selection = std::move(inputs.selection);
  job->outputFile = std::move(inputs.outputFile);
  job->pageFile = std::move(inputs.pageFile);
  job->site1Origin = std::move(inputs.site1Origin);
  job->site2Origin = std::move(inputs.site2Origin);
  job->caFile = std::move(inputs.caFile);
  job->pace = inputs.pace;
  job->allPages = inputs.allPages;
  job->resume = inputs.resume;
  return job;
}

}  // namespace mv
