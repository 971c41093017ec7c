// The site-1 crawler: one city's result list, each entry handed to the detail page parser or,
// without a detail link, to the list-entry parser.
#include <string>
#include <vector>

#include "job/crawl_driver.h"
#include "job/office_pages.h"
#include "job/page_fetcher.h"
#include "sites/site1/site1_detail_parser.h"
#include "sites/site1/site1_list_entry_parser.h"
#include "sites/site1/site1_list_page.h"

namespace mv {

namespace {

// Hands every office entry of one list page to its parser, counting each against the reported
// count, until the count is reached, the page ends or the job is told to stop. `entryUrl` is
// what an entry without a detail link records: the page's own list URL with its number.
void WalkSite1ListPage(CrawlDriver& worker, PageViews lines, const std::string& entryUrl) {
  CrawlJob& job = worker.Job();
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t next = i + 1;
    if (IsSite1EntryStart(lines[i])) {
      // The search for the detail button tells where the next entry can start at the earliest.
      const SjisText officeCode = FindSite1OfficeCode(lines, i, job.stopRequested.Flag(), &next);
      // A stop inside the entry (its search or its detail page) writes nothing for it: the
      // city is unfinished, and a resumed job reads it again.
      if (worker.Terminated())
        break;
      if (!officeCode.empty()) {
        if (!ParseSite1Detail(worker, officeCode))
          break;
      } else {
        ParseSite1ListEntry(worker, static_cast<int>(i), lines, entryUrl);
      }
      ++job.officesHandled;
      worker.SyncProgressText();
    }
    if (job.officesHandled >= job.officesReported || worker.Terminated())
      break;
    i = next;
  }
}

// Pages 2, 3, … of the city's list, while offices the first page reported are still missing.
// A page that could not be fetched is counted as such and the walk goes on with the next one; it
// ends at a page without an office entry, at a page whose first office is that of the page read
// before it (a site that ignores the page number), or after the last page there may be.
void WalkLaterSite1ListPages(CrawlDriver& worker, const std::string& listUrl,
                             SjisText previousFirstOffice) {
  CrawlJob& job = worker.Job();
  for (int number = 2; number <= kSite1MaxListPages; ++number) {
    if (job.officesHandled >= job.officesReported || worker.Terminated())
      return;
    const std::string pageUrl = Site1ListPageUrl(listUrl, number);
    const bool arrived = FetchJobPage(worker, pageUrl);
    PauseJob(job, 300);
    if (worker.Terminated())
      return;
    if (!arrived)
      continue;
    const PageLines page = LoadJobPageLines(job);
    const SjisText firstOffice = Site1FirstOfficeKey(page.lines);
    if (firstOffice.empty() || firstOffice == previousFirstOffice)
      return;
    previousFirstOffice = firstOffice;
    WalkSite1ListPage(worker, page.lines, pageUrl);
  }
}

}  // namespace

void CrawlSite1City(CrawlDriver& worker) {
  CrawlJob& job = worker.Job();
  job.officesReported = 0;
  job.officesHandled = 0;
  job.listPageFailed = false;
  if (job.cityRow < 0 || static_cast<std::size_t>(job.cityRow) >= job.cityRows.size()) {
    worker.SyncProgressText();
    return;
  }
  if (job.site1Origin.empty()) {
    // No site to ask: the city counts as a page that could not be fetched, and nothing is
    // requested from a URL without a host.
    ++job.pagesRequested;
    job.listPageFailed = true;
    worker.SyncProgressText();
    return;
  }
  const SjisText cityCode = Site1CityCode(job.cityRows[static_cast<std::size_t>(job.cityRow)]);
  const std::string prefecture = Site1PrefectureSegment(job.selection.prefecture, job.areaKey);

  // The area page is requested as a browser would before the list; its text is not used.
  FetchJobPage(worker, Site1AreaUrl(job.site1Origin, prefecture));
  PauseJob(job, 1000);

  const std::string listUrl = Site1ListUrl(job.site1Origin, prefecture, cityCode);
  job.listPageFailed = !FetchJobPage(worker, listUrl);
  PauseJob(job, 300);
  // The list stays in memory while the detail pages are fetched into the same file.
  const PageLines page = LoadJobPageLines(job);
  const PageViews lines = page.lines;

  job.officesReported = ParseSite1HitCount(lines, job.stopRequested.Flag());
  if (job.officesReported < 1 || worker.Terminated()) {
    worker.SyncProgressText();
    return;
  }
  int listed = 0;
  for (const std::string_view line : lines)
    listed += IsSite1EntryStart(line) ? 1 : 0;
  if (job.allPages) {
    job.listedOnFirstPage = listed;  // the later pages may hold the rest
  } else {
    job.NoteFirstListPage(job.officesReported, listed);
  }

  WalkSite1ListPage(worker, lines, Site1ListPageUrl(listUrl, 1));
  if (!job.allPages)
    return;
  WalkLaterSite1ListPages(worker, listUrl, Site1FirstOfficeKey(lines));
  // A city cut short is not finished: a resumed job reads it again and counts it then.
  if (!worker.Terminated())
    job.NoteCityPagesRead(job.officesReported, job.officesHandled);
}

}  // namespace mv
