// The site-2 list crawler: one result-list page per city, then every listed office's detail page.
#include "job/crawl_driver.h"
#include "job/office_pages.h"
#include "job/page_fetcher.h"
#include "net/site_origin.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_detail_parser.h"
#include "sites/site2/site2_list_page.h"

namespace mv {

namespace {

// The city code of a city row: the text before its first comma, the whole row without one.
SjisText CityCodeOfRow(const SjisText& row) {
  const std::size_t comma = SjisFind(row, ",");
  return comma ? SjisCopy(row, 1, static_cast<long>(comma) - 1) : row;
}

}  // namespace

void CrawlSite2City(CrawlDriver& worker) {
  CrawlJob& job = worker.Job();
  const bool haveRow =
      job.gCityIndex >= 0 && static_cast<std::size_t>(job.gCityIndex) < job.gCityList.size();
  const SjisText cityCode =
      haveRow ? CityCodeOfRow(job.gCityList[static_cast<std::size_t>(job.gCityIndex)]) : SjisText();
  job.gHitCount = 0;
  job.gGetCount = 0;
  job.listPageFailed = false;

  // The configured origin's scheme is kept, so a local mirror over plain http works as well.
  const std::string url =
      NormalizeOrigin(job.site2Origin) + "/agency/" + job.gAreaAlpha + "/area/" + cityCode + "/";
  job.listPageFailed = !FetchJobPage(worker, url);
  PauseJob(job, 300);
  const PageTokens page = LoadPageTokens(job.gTmpFile);
  const PageViews tokens = page.tokens;

  job.gHitCount = Site2HitCount(tokens, job.stopRequested.Flag());
  if (job.gHitCount <= 0 || worker.Terminated()) {
    worker.SyncProgressText();
    return;
  }

  // Detail fetches overwrite the temporary page file; the keys are already in memory.
  const std::vector<SjisText> keys = Site2OfficeKeys(tokens);
  job.NoteFirstListPage(job.gHitCount, static_cast<int>(keys.size()));
  for (const SjisText& key : keys) {
    if (worker.Terminated())
      break;
    ParseSite2Office(worker, key);
    ++job.gGetCount;
    worker.SyncProgressText();
    if (job.gGetCount >= job.gHitCount)
      break;
  }
}

}  // namespace mv
