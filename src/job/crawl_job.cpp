#include "job/crawl_job.h"

#include <cerrno>
#include <cstring>

#include "job/job_workbook.h"
#include "net/site_origin.h"
#include "officefile/office_workbook.h"

namespace mv {

KeySelection SelectionOf(const JobSelection& selection) {
  KeySelection key;
  key.site = selection.rdSelCtgr1 ? 1 : 2;
  key.prefecture = selection.cmbAreaIndex;
  for (std::size_t i = 0; i < selection.clstAreaItems.size(); ++i) {
    if (i >= selection.clstAreaChecked.size() || !selection.clstAreaChecked[i])
      continue;
    if (key.prefecture == 0)
      key.prefectures.push_back(static_cast<int>(i + 1));
    else
      key.cities.push_back(selection.clstAreaItems[i]);
  }
  return key;
}

std::string SelectionKey(const JobSelection& selection) {
  return SelectionKey(SelectionOf(selection));
}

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
    outputErrno = errno ? errno : EIO;
    outputError = what + ": " + std::strerror(outputErrno);
  }
  FGetStatus = kGetStatusOutputFailed;
  stopRequested.Set();
}

std::shared_ptr<CrawlJob> NewCrawlJob(JobInputs inputs) {
  auto job = std::make_shared<CrawlJob>();
  job->selection = std::move(inputs.selection);
  job->FSaveFile = std::move(inputs.outputFile);
  job->gTmpFile = std::move(inputs.pageFile);
  job->site1Origin = std::move(inputs.site1Origin);
  job->site2Origin = std::move(inputs.site2Origin);
  job->caFile = std::move(inputs.caFile);
  job->pace = inputs.pace;
  job->allPages = inputs.allPages;
  job->resume = inputs.resume;
  return job;
}

}  // namespace mv
