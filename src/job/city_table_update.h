// The two maintenance commands that refill the city tables from the directory sites.
//
// Site 1 fetches the city dialog page of each of the 47 prefectures, site 2 the area page of every
// prefecture of T01_AREA; then the site's city table (T02_City, T03_City) is refilled in one
// transaction: every prefecture whose page arrived gets the city entries it lists, one whose page
// could not be fetched, or was answered with a status outside 2xx, keeps its rows. A run that
// fetched nothing, that ended early because the site stopped answering, or that was stopped,
// leaves the table exactly as it was. Pages are UTF-8; the sites' readers of the pages
// (sites/site1/site1_city_page.h, sites/site2/site2_city_page.h) take the values from the lines
// converted to Shift-JIS.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "areadb/area_db.h"
#include "domain/site.h"
#include "net/download_page.h"
#include "net/fetch_retry.h"
#include "sites/city_line.h"
#include "text/sjis_text.h"

namespace mv {

// Raised before anything is changed when a command cannot be run with the given settings.
class RebuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RebuildSettings {
  // "scheme://host[:port]" of each site; the pages of both are asked with the origin's scheme
  // and port.
  std::string site1Origin;
  std::string site2Origin;
  // The file each page is stored in before it is read (the caller passes exe dir + "tmp.dat").
  // It is removed before every fetch and left in place afterwards.
  std::string pageFile;
  // Request settings for every fetch. An empty site1Host is filled from site1Origin so that a
  // URL holding the site-1 domain carries the Referer line, as in a job. `fetch.cancel` is the
  // stop flag: set, it ends the run, which then changes nothing.
  FetchSettings fetch;
  // Factor applied to the waits before a retry (0 = none).
  double pace = 1.0;
  // Told of each page that could not be fetched after all its attempts, or whose final answer
  // is outside 2xx; may be empty.
  std::function<void(const std::string& url, const FetchResult& last, int attempts)> onPageFailed;
};

// What one prefecture of a run gave.
struct RebuildPrefecture {
  int areaCode = 0;      // the number the rows were stored under
  bool fetched = false;  // false: no page of cities arrived (failed, or an error answer); no row
                         // was added
  int rowsAdded = 0;
};

struct RebuildSummary {
  std::vector<RebuildPrefecture> prefectures;  // in the order they were visited
  int retries = 0;                             // requests repeated after a failure that may pass
  bool stopped = false;                        // the stop flag ended the run
  bool endedUnreachable = false;  // too many pages in a row failed: the run ended early
  bool changed = false;           // the table was refilled

  int RowsAdded() const;
  // The area codes of the prefectures whose page could not be fetched, in visiting order.
  std::vector<int> FailedAreaCodes() const;
};

// Called after each prefecture with its position (1-based) and the number of prefectures.
// For site 1 the position is the prefecture number n itself.
using RebuildProgress = std::function<void(int current, int total)>;

// --- The commands ------------------------------------------------------------------------------

// Refills T02_City from site 1. Throws RebuildError (nothing changed) when site1Origin or
// pageFile is not usable; AreaDbError from a failing statement ends the run with nothing
// changed.
RebuildSummary RebuildSite1Cities(AreaDb& db, const RebuildSettings& settings,
                                  const RebuildProgress& progress = {});

// Refills T03_City from site 2, with the same failure rules for site2Origin.
RebuildSummary RebuildSite2Cities(AreaDb& db, const RebuildSettings& settings,
                                  const RebuildProgress& progress = {});

// The status texts shown after each prefecture (Shift-JIS): "県コード：" + n + " 取得中" for
// site 1, current + "/" + total + " 取得中" for site 2.
SjisText Site1RebuildStatus(int prefecture);
SjisText Site2RebuildStatus(int current, int total);

// The command and the status text of `site`: the window and the command line run either site's
// update through these.
RebuildSummary RebuildCities(Site site, AreaDb& db, const RebuildSettings& settings,
                             const RebuildProgress& progress = {});
SjisText RebuildStatus(Site site, int current, int total);

}  // namespace mv
