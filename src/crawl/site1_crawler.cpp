// The site-1 crawler: one city's result list, each entry handed to the detail page parser or,
// without a detail link, to the list-entry parser.
#include <string>
#include <vector>

#include "crawl/job_pages.h"
#include "crawl/my_thread.h"
#include "crawl/site1_detail_parser.h"
#include "crawl/site1_list_entry_parser.h"
#include "crawl/site1_list_page.h"

namespace mv {

void CrawlSite1City(TMyThread& worker) {
  CrawlJob& job = worker.Job();
  job.gHitCount = 0;
  job.gGetCount = 0;
  job.listPageFailed = false;
  if (job.gCityIndex < 0 || static_cast<std::size_t>(job.gCityIndex) >= job.gCityList.size()) {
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
  const SjisText cityCode = Site1CityCode(job.gCityList[static_cast<std::size_t>(job.gCityIndex)]);
  const std::string prefecture = Site1PrefectureSegment(job.selection.cmbAreaIndex, job.gAreaCode);

  // The area page is requested as a browser would before the list; its text is not used.
  FetchJobPage(worker, Site1AreaUrl(job.site1Origin, prefecture));
  PauseJob(job, 1000);

  const std::string listUrl = Site1ListUrl(job.site1Origin, prefecture, cityCode);
  job.listPageFailed = !FetchJobPage(worker, listUrl);
  PauseJob(job, 300);
  // The list stays in memory while the detail pages are fetched into the same file.
  const PageLines page = LoadJobPageLines(job);
  const PageViews lines = page.lines;

  job.gHitCount = ParseSite1HitCount(lines, job.stopRequested.Flag());
  if (job.gHitCount < 1 || worker.Terminated()) {
    worker.SyncProgressText();
    return;
  }
  int listed = 0;
  for (const std::string_view line : lines)
    listed += IsSite1EntryStart(line) ? 1 : 0;
  job.NoteFirstListPage(job.gHitCount, listed);

  // Only the first list page is read, so every entry's list page is page 1.
  const std::string entryUrl = listUrl + "&page=1";
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t next = i + 1;
    if (IsSite1EntryStart(lines[i])) {
      // The search for the detail button tells where the next entry can start at the earliest.
      const SjisText officeCode = FindSite1OfficeCode(lines, i, job.stopRequested.Flag(), &next);
      if (!officeCode.empty()) {
        ParseSite1Detail(worker, officeCode);
      } else {
        ParseSite1ListEntry(worker, static_cast<int>(i), lines, entryUrl);
      }
      ++job.gGetCount;
      worker.SyncProgressText();
    }
    if (job.gGetCount >= job.gHitCount || worker.Terminated())
      break;
    i = next;
  }
}

}  // namespace mv
