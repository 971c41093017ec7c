// The site-2 list crawler: a city's result-list page, every listed office's detail page, and with
// the later-pages choice the result pages that each list page links as the next one.
#include <set>
#include <string>
#include <vector>

#include "job/crawl_driver.h"
#include "job/office_pages.h"
#include "job/page_fetcher.h"
#include "net/link_address.h"
#include "net/site_origin.h"
#include "sites/site2/page_tokens.h"
#include "sites/site2/site2_list_page.h"
#include "sites/site2/site2_next_page.h"

namespace mv {

namespace {

// The most result pages read of one city (the first included) when the later pages are read.
constexpr int kSite2MaxListPages = 100;

// The city code of a city row: the text before its first comma, the whole row without one.
SjisText CityCodeOfRow(const SjisText& row) {
  const std::size_t comma = SjisFind(row, ",");
  return comma ? SjisCopy(row, 1, static_cast<long>(comma) - 1) : row;
}

// What the crawler takes from a list page; the page itself is not kept, since every detail
// fetch overwrites the temporary page file.
struct Site2ListRead {
  int hitCount = 0;
  std::vector<SjisText> keys;
  std::string nextUrl;  // the next page it links, when asked for; empty when none
};

// Reads the job's page file as the list page asked at `url`. A missing file (a fetch that
// failed) is a page without anything.
Site2ListRead ReadSite2ListPage(const CrawlJob& job, const std::string& url, bool hitCount,
                                bool nextPage) {
  Site2ListRead read;
  if (!PageFileExists(job.pageFile))
    return read;
  PageBuffer bytes = ReadPageFile(job.pageFile);
  // The links are read from the page as it arrived: cutting it into tokens rewrites it.
  if (nextPage)
    read.nextUrl = Site2NextPageUrl(bytes.view(), url);
  const PageTokens page = MakePageTokens(std::move(bytes));
  if (hitCount)
    read.hitCount = Site2HitCount(page.tokens, job.stopRequested.Flag());
  read.keys = Site2OfficeKeys(page.tokens);
  return read;
}

// Hands the listed offices to the detail parser, counting each against the reported count,
// until the count is reached or the job is told to stop. With `readBefore`, an office an earlier
// page of the city listed already is passed over, so a list that shifted between two pages
// writes no office twice.
void ReadSite2Offices(CrawlDriver& worker, const std::vector<SjisText>& keys,
                      std::set<SjisText>* readBefore) {
  CrawlJob& job = worker.Job();
  for (const SjisText& key : keys) {
    if (worker.Terminated())
      break;
    if (readBefore && !readBefore->insert(key).second)
      continue;
    if (!ParseSite2Office(worker, key))
      break;  // stopped inside the office's page: nothing written, the city is read again
    ++job.officesHandled;
    worker.SyncProgressText();
    if (job.officesHandled >= job.officesReported)
      break;
  }
}

// The result pages after the first, each the page its predecessor links as the next one, while
// offices the first page reported are still missing. The walk ends at a page without a next
// link, at a link to a page read before, at a page that lists no office not read before, at a
// page that cannot be fetched (counted as failed; the offices read so far stay), or after the
// last page there may be.
void WalkLaterSite2ListPages(CrawlDriver& worker, const std::string& firstUrl, std::string nextUrl,
                             std::set<SjisText>& readBefore) {
  CrawlJob& job = worker.Job();
  std::set<std::string> addresses;
  if (const auto first = ParseLinkAddress(firstUrl))
    addresses.insert(first->Text());
  for (int number = 2; number <= kSite2MaxListPages; ++number) {
    if (nextUrl.empty() || job.officesHandled >= job.officesReported || worker.Terminated())
      return;
    if (!addresses.insert(nextUrl).second)
      return;
    const bool arrived = FetchJobPage(worker, nextUrl);
    PauseJob(job, 300);
    if (!arrived || worker.Terminated())
      return;
    const Site2ListRead page = ReadSite2ListPage(job, nextUrl, false, true);
    bool anyNew = false;
    for (const SjisText& key : page.keys)
      anyNew = anyNew || readBefore.count(key) == 0;
    if (!anyNew)
      return;
    ReadSite2Offices(worker, page.keys, &readBefore);
    nextUrl = page.nextUrl;
  }
}

}  // namespace

void CrawlSite2City(CrawlDriver& worker) {
  CrawlJob& job = worker.Job();
  const bool haveRow =
      job.cityRow >= 0 && static_cast<std::size_t>(job.cityRow) < job.cityRows.size();
  const SjisText cityCode =
      haveRow ? CityCodeOfRow(job.cityRows[static_cast<std::size_t>(job.cityRow)]) : SjisText();
  job.officesReported = 0;
  job.officesHandled = 0;
  job.listPageFailed = false;
  job.nextPageLinked = false;

  // The configured origin's scheme is kept, so a local mirror over plain http works as well.
  const std::string url = NormalizeOrigin(job.site2Origin) + "/agency/" + job.prefectureAlpha +
                          "/area/" + cityCode + "/";
  job.listPageFailed = !FetchJobPage(worker, url);
  PauseJob(job, 300);
  const Site2ListRead first = ReadSite2ListPage(job, url, true, job.allPages);

  job.officesReported = first.hitCount;
  if (job.officesReported <= 0 || worker.Terminated()) {
    worker.SyncProgressText();
    return;
  }

  const int listed = static_cast<int>(first.keys.size());
  job.nextPageLinked = !first.nextUrl.empty();
  if (!job.nextPageLinked) {
    job.NoteFirstListPage(job.officesReported, listed);
    ReadSite2Offices(worker, first.keys, nullptr);
    return;
  }
  job.listedOnFirstPage = listed;  // the later pages may hold the rest
  std::set<SjisText> readBefore;
  ReadSite2Offices(worker, first.keys, &readBefore);
  WalkLaterSite2ListPages(worker, url, first.nextUrl, readBefore);
  // A city cut short is not finished: a resumed job reads it again and counts it then.
  if (!worker.Terminated())
    job.NoteCityPagesRead(job.officesReported, job.officesHandled);
}

}  // namespace mv
