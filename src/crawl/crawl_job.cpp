/*
 * Derives per-job facts from a CrawlJob's fields: the settings handed to the downloader, where CSV
 * lines go when a workbook is written, the shortfall counts for cities whose offices were not all
 * read, and hints on whether an unreachable outcome points at the origin or the proxy.
 * OutputFailed keeps the first output error and stops the job.
 */
#include "crawl/crawl_job.h"

#include <cerrno>
#include <cstring>

#include "crawl/job_workbook.h"
#include "crawl/office_workbook.h"
#include "net/site_origin.h"

namespace mv {

FetchSettings CrawlJob::Fetch() const {
  FetchSettings s;
  s.site1Host = OriginHost(site1Origin);
  s.cancel = &stopRequested;
  s.connectTimeoutMs = connectTimeoutMs;
  s.stallTimeoutMs = stallTimeoutMs;
  s.caFile = caFile;
  s.session = session;
  return s;
}

bool CrawlJob::WritesWorkbook() const {
  return IsWorkbookPath(FSaveFile);
}

std::string CrawlJob::CsvPath() const {
  return WritesWorkbook() ? WorkbookJournalPath(FSaveFile) : FSaveFile;
}

void CrawlJob::NoteFirstListPage(int reported, int listed) {
  listedOnFirstPage = listed;
  if (reported > listed) {
    ++citiesOverFirstPage;
    officesNotRead += reported - listed;
  }
}

bool CrawlJob::OriginSeemsWrong() const {
  // Pages fetched in a run this job resumed from are subtracted, so only pages fetched now can
  // clear the suspicion.
  const int arrivedBefore = resumedFrom ? resumedFrom->pagesFetched : 0;
  if (FGetStatus != kGetStatusUnreachable || pagesFetched > arrivedBefore)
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
  return FGetStatus == kGetStatusUnreachable && pagesFailed > 0 && IsProxyFailure(lastFailure.kind);
}

void CrawlJob::NoteCityPagesRead(int reported, int read) {
  if (reported > read) {
    ++citiesOverFirstPage;
    officesNotRead += reported - read;
  }
}

void CrawlJob::OutputFailed(const std::string& what) {
  if (outputError.empty()) {
    // When errno is zero, EIO is used so the message always names a cause. A later failure keeps
    // the first message but still sets the status and the stop flag.
    outputErrno = errno ? errno : EIO;
    outputError = what + ": " + std::strerror(outputErrno);
  }
  FGetStatus = kGetStatusOutputFailed;
  stopRequested.Set();
}

}  // namespace mv
