#include "job/office_pages.h"

#include "job/crawl_driver.h"
#include "job/office_output.h"
#include "job/page_fetcher.h"
#include "sites/site1/site1_detail_parser.h"
#include "sites/site1/site1_list_entry_parser.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_detail_parser.h"

namespace mv {

namespace {

// Writes the office line read from a detail page, unless the job was stopped while the page was
// fetched or read (then nothing of the office is written). False when stopped.
bool WriteDetailRecord(CrawlDriver& worker, const OfficeRecord& record, bool arrived) {
  if (worker.Terminated())
    return false;
  CrawlJob& job = worker.Job();
  // A detail page that did not arrive still gives a line: the office's code and URL only.
  if (!arrived)
    ++job.incompleteRecords;
  WriteOfficeRecord(job, record);
  return true;
}

}  // namespace

bool ParseSite1Detail(CrawlDriver& worker, const SjisText& officeCode) {
  CrawlJob& job = worker.Job();
  const std::string url = Site1DetailUrl(job.site1Origin, officeCode);
  const bool arrived = FetchJobPage(worker, url);
  PauseJob(job, 300);
  const PageLines page = LoadJobPageLines(job);
  return WriteDetailRecord(
      worker, ParseSite1DetailLines(page.lines, officeCode, url, job.stopRequested.Flag()),
      arrived);
}

void ParseSite1ListEntry(CrawlDriver& worker, int firstLine, PageViews lines,
                         const std::string& url) {
  CrawlJob& job = worker.Job();
  WriteOfficeRecord(job, ParseSite1ListEntryLines(lines, firstLine, url, job.stopRequested.Flag()));
}

bool ParseSite2Office(CrawlDriver& worker, const SjisText& officeKey) {
  CrawlJob& job = worker.Job();
  const std::string url = Site2DetailUrl(job.site2Origin, officeKey);
  const bool arrived = FetchJobPage(worker, url);
  PauseJob(job, 300);
  const PageTokens page = LoadPageTokens(job.pageFile);
  return WriteDetailRecord(
      worker, ParseSite2OfficeTokens(page.tokens, officeKey, url, job.stopRequested.Flag()),
      arrived);
}

}  // namespace mv
