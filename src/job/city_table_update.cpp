#include "job/city_table_update.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "net/fetch_retry.h"
#include "net/site_origin.h"
#include "platform/file_path.h"
#include "sites/site1/site1_city_page.h"
#include "sites/site2/site2_city_page.h"
#include "text/page_file.h"
#include "text/text_helpers.h"

namespace mv {

namespace {

constexpr int kSite1Prefectures = 47;

void RequireUsable(const std::string& origin, const RebuildSettings& settings, const char* which) {
  if (origin.empty() || !IsValidOrigin(origin)) {
    throw RebuildError(std::string("no usable ") + which + " origin: \"" + origin + "\"");
  }
  if (settings.pageFile.empty())
    throw RebuildError("no page file given");
}

// How far a run has come: each page fetched or not, and whether the run must end early.
struct RunState {
  RebuildSummary summary;
  int failedInARow = 0;
};

// Fetches `url` into the page file (with retries) and loads its lines. The file is removed
// first so a failed fetch can never hand back the previous prefecture's page; false when the
// page is not there. Keeps the run's account and tells of a page that failed.
bool FetchPageLines(const std::string& url, const RebuildSettings& settings,
                    const FetchSettings& fetch, RunState& run, std::vector<std::string>& lines) {
  lines.clear();
  std::error_code ec;
  std::filesystem::remove(PathFromUtf8(settings.pageFile), ec);
  if (PageFileExists(settings.pageFile))
    return false;  // could not be removed: never reuse it
  const PageFetch page = FetchPageWithRetries(url, settings.pageFile, fetch, settings.pace);
  run.summary.retries += page.Retries();
  if (page.cancelled)
    run.summary.stopped = true;
  // A final answer outside 2xx (a proxy's 403, a moved site's 404, a 400 from a server that
  // speaks another scheme) is no page of cities, whatever it holds: the prefecture failed.
  const bool answeredWithError =
      page.Arrived() && (page.last.httpStatus < 200 || page.last.httpStatus >= 300);
  if (page.failed || answeredWithError) {
    FetchResult last = page.last;
    if (last.kind == FetchFailure::kNone)
      SetFetchFailure(last, FetchFailure::kHttpStatus);
    if (settings.onPageFailed)
      settings.onPageFailed(url, last, page.attempts);
    if (++run.failedInARow >= kFailedPagesInARowLimit)
      run.summary.endedUnreachable = true;
  }
  if (!page.Arrived() || answeredWithError)
    return false;
  run.failedInARow = 0;
  try {
    lines = LoadPageLines(settings.pageFile);
  } catch (const PageFileError&) {
    return false;
  }
  return true;
}

// The fetch settings of a run: the given ones, with the site-1 host for the Referer line taken
// from the site-1 origin when not given, as for a job's pages.
FetchSettings RunFetchSettings(const RebuildSettings& settings) {
  FetchSettings fetch = settings.fetch;
  if (fetch.site1Host.empty() && IsValidOrigin(settings.site1Origin))
    fetch.site1Host = OriginHost(settings.site1Origin);
  return fetch;
}

bool StopRequested(const FetchSettings& fetch) {
  return fetch.cancel && fetch.cancel->IsSet();
}

// Writes the run's outcome to the table in one transaction: the table is emptied, then each
// prefecture in visiting order gets its new rows, or, when its page could not be fetched, the
// rows it had. A run that was stopped, ended early or fetched nothing changes nothing.
void StoreRun(AreaDb& db, Site site, RunState& run,
              const std::vector<std::vector<CityEntry>>& cities) {
  RebuildSummary& summary = run.summary;
  const std::vector<int> failed = summary.FailedAreaCodes();
  if (summary.stopped || summary.endedUnreachable || summary.prefectures.empty() ||
      failed.size() == summary.prefectures.size()) {
    return;
  }
  db.BeginTransaction();
  try {
    std::vector<std::vector<CityRow>> kept(summary.prefectures.size());
    for (std::size_t i = 0; i < summary.prefectures.size(); ++i) {
      const int area = summary.prefectures[i].areaCode;
      if (!summary.prefectures[i].fetched) {
        kept[i] = site == Site::kMiravel ? db.SelectCitiesOfArea(std::to_string(area))
                                         : db.SelectSite2CitiesOfArea(area);
      }
    }
    if (site == Site::kMiravel)
      db.DeleteSite1Cities();
    else
      db.DeleteSite2Cities();
    for (std::size_t i = 0; i < summary.prefectures.size(); ++i) {
      const RebuildPrefecture& p = summary.prefectures[i];
      const auto insert = [&](const SjisText& name, const SjisText& code) {
        if (site == Site::kMiravel)
          db.InsertSite1City(p.areaCode, name, code);
        else
          db.InsertSite2City(p.areaCode, name, code);
      };
      if (p.fetched) {
        for (const CityEntry& city : cities[i])
          insert(city.cityName, city.cityCode);
      } else {
        for (const CityRow& row : kept[i])
          insert(row.cityName, row.cityCode);
      }
    }
    db.CommitTransaction();
  } catch (...) {
    try {
      db.RollbackTransaction();
    } catch (const AreaDbError&) {
      // The transaction is gone already; the statement's own error is the one to report.
    }
    throw;
  }
  summary.changed = true;
}

// One run over the prefectures 1..`total` of `site`: prefecture p's page is `urlOf(p)` and its
// cities are what `citiesOf` reads from the page's lines; the table is then refilled (StoreRun).
RebuildSummary RunOverPrefectures(
    AreaDb& db, Site site, const RebuildSettings& settings, const RebuildProgress& progress,
    int total, const std::function<std::string(int)>& urlOf,
    std::vector<CityEntry> (*citiesOf)(const std::vector<std::string>&)) {
  // One kept-alive connection per site for the whole run.
  FetchSession connections;
  FetchSettings fetch = RunFetchSettings(settings);
  if (!fetch.session)
    fetch.session = &connections;

  RunState run;
  std::vector<std::vector<CityEntry>> cities;
  std::vector<std::string> lines;
  for (int p = 1; p <= total; ++p) {
    if (StopRequested(fetch)) {
      run.summary.stopped = true;
      break;
    }
    RebuildPrefecture result{p, false, 0};
    result.fetched = FetchPageLines(urlOf(p), settings, fetch, run, lines);
    cities.push_back(result.fetched ? citiesOf(lines) : std::vector<CityEntry>{});
    result.rowsAdded = static_cast<int>(cities.back().size());
    run.summary.prefectures.push_back(result);
    if (progress)
      progress(p, total);
    if (run.summary.stopped || run.summary.endedUnreachable)
      break;
  }
  StoreRun(db, site, run, cities);
  return run.summary;
}

SjisText WithNumber(std::string_view utf8Before, int n, std::string_view utf8After) {
  return Sjis(utf8Before) + std::to_string(n) + Sjis(utf8After);
}

}  // namespace

int RebuildSummary::RowsAdded() const {
  int rows = 0;
  for (const RebuildPrefecture& p : prefectures)
    rows += p.rowsAdded;
  return rows;
}

std::vector<int> RebuildSummary::FailedAreaCodes() const {
  std::vector<int> codes;
  for (const RebuildPrefecture& p : prefectures) {
    if (!p.fetched)
      codes.push_back(p.areaCode);
  }
  return codes;
}

// --- Site 1 ------------------------------------------------------------------------------------

RebuildSummary RebuildSite1Cities(AreaDb& db, const RebuildSettings& settings,
                                  const RebuildProgress& progress) {
  RequireUsable(settings.site1Origin, settings, "site-1");
  return RunOverPrefectures(
      db, Site::kMiravel, settings, progress, kSite1Prefectures,
      [&](int p) { return Site1CityDialogUrl(settings.site1Origin, p); }, Site1CitiesOfPage);
}

// --- Site 2 ------------------------------------------------------------------------------------

RebuildSummary RebuildSite2Cities(AreaDb& db, const RebuildSettings& settings,
                                  const RebuildProgress& progress) {
  RequireUsable(settings.site2Origin, settings, "site-2");
  const std::vector<SjisText> alphas = db.SelectAllAreaAlpha();
  return RunOverPrefectures(
      db, Site::kTesska, settings, progress, static_cast<int>(alphas.size()),
      [&](int p) {
        return Site2AreaPageUrl(settings.site2Origin, alphas[static_cast<std::size_t>(p - 1)]);
      },
      Site2CitiesOfPage);
}

SjisText Site1RebuildStatus(int prefecture) {
  return WithNumber("県コード：", prefecture, " 取得中");
}

SjisText Site2RebuildStatus(int current, int total) {
  return std::to_string(current) + "/" + std::to_string(total) + Sjis(" 取得中");
}

RebuildSummary RebuildCities(Site site, AreaDb& db, const RebuildSettings& settings,
                             const RebuildProgress& progress) {
  return site == Site::kMiravel ? RebuildSite1Cities(db, settings, progress)
                                : RebuildSite2Cities(db, settings, progress);
}

SjisText RebuildStatus(Site site, int current, int total) {
  return site == Site::kMiravel ? Site1RebuildStatus(current) : Site2RebuildStatus(current, total);
}

}  // namespace mv
