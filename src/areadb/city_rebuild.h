// The two maintenance commands that refill the city tables from the directory sites.
//
// Site 1 fetches the city dialog page of each of the 47 prefectures, site 2 the area page of every
// prefecture of T01_AREA; then the site's city table (T02_City, T03_City) is refilled in one
// transaction: every prefecture whose page arrived gets the city entries it lists, one whose page
// could not be fetched, or was answered with a status outside 2xx, keeps its rows. A run that
// fetched nothing, that ended early because the site stopped answering, or that was stopped, leaves
// the table exactly as it was. Pages are UTF-8; values are taken from the lines converted to
// Shift-JIS. The page line functions are pure and exposed for tests.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "areadb/area_db.h"
#include "net/download_page.h"
#include "net/fetch_retry.h"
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

// One city entry taken from a page: the site's city code and the city name (Shift-JIS).
struct CityEntry {
  SjisText cityCode;
  SjisText cityName;
};

// --- Site 1: the city dialog page --------------------------------------------------------------

// `site1Origin` (its scheme, host and port) + the dialog path + "?pref=" + two-digit n.
std::string Site1CityDialogUrl(const std::string& site1Origin, int prefecture);

// A city line: bytes 2 to 4 of the trimmed line are "dt>" (the first byte is not looked at).
bool IsSite1CityLine(std::string_view line);

// The code of a city line as loaded (UTF-8): in the first blank-separated piece starting with
// "val", the text after the first double quote up to the first "/", less its last byte.
// Empty when there is no such piece, quote or slash.
SjisText Site1CityCode(std::string_view line);

// The name of a city line as loaded (UTF-8): the converted line without tags, trimmed, cut
// before the first ASCII "(" (not trimmed again, so 'X区 (12)' gives 'X区 ').
SjisText Site1CityName(std::string_view line);

// Every city entry of a dialog page with a non-empty code, in line order.
std::vector<CityEntry> Site1CitiesOfPage(const std::vector<std::string>& lines);

// --- Site 2: the prefecture area page ----------------------------------------------------------

// The site-2 origin + "/agency/" + alpha + "/area/"; alpha goes in unchanged.
std::string Site2AreaPageUrl(const std::string& site2Origin, std::string_view areaAlpha);

// A city line: the trimmed line starts with "<in" and the line as loaded contains
// "p_shozaichi_cd" (searched as Shift-JIS text: never found on the second byte of a pair).
bool IsSite2CityLine(std::string_view line);

// The code of a city line as loaded (UTF-8): in the first blank-separated piece starting with
// "val", the text between its first two double quotes. Empty when either quote is missing.
SjisText Site2CityCode(std::string_view line);

// The name held by the line two below a city line, as loaded (UTF-8): converted, without tags,
// trimmed, cut before the first ASCII "(".
SjisText Site2CityName(std::string_view nameLine);

// Every city entry of an area page with a non-empty code, in line order. A city line among the
// last two lines of the page has no name line and is skipped.
std::vector<CityEntry> Site2CitiesOfPage(const std::vector<std::string>& lines);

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

}  // namespace mv
