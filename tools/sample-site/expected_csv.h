// The CSV file a crawl of the sample directory must produce, predicted from the generated data
// (not from the pages): which cities a selection visits, which offices each city's result page
// hands over, and the 17 columns each office's record must hold.
#pragma once

#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/csv_writer.h"
#include "sample-site/office_generator.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

// A job's selection as the command line gives it.
struct Selection {
  Site site = Site::kSite1;
  bool allPrefectureMode = true;    // --prefectures (else --prefecture N --cities ...)
  bool allPrefectures = false;      // --prefectures all
  std::vector<int> prefectures;     // --prefectures N,...
  int prefecture = 0;               // --prefecture N
  std::vector<std::string> cities;  // --cities (UTF-8)
};

// The cities a job visits, in order, as rows of T02_City (the table every job reads). One-
// prefecture mode ticks the named cities in the order of the city list and visits the first
// row of each name. False, with `error` set, for a prefecture or city the database lacks.
bool SelectedCities(const CityCatalog& catalog, const Selection& selection,
                    std::vector<City>& cities, std::string& error);

// The records of the offices one city yields, in the order the crawler writes them.
// `origin` is the site's origin without a trailing slash. `allPages`: the result pages after the
// first are read too (site 2: where the pages link the next one in the form `site2Next`).
std::vector<ExpectedRecord> ExpectedCityRecords(const CityCatalog& catalog, Site site,
                                                const City& city, const std::string& origin,
                                                bool allPages = false,
                                                Site2NextLink site2Next = Site2NextLink::kText);

// The records of single offices (exposed for tests). The page URL is the URL of the result page
// that lists the office, "&page=" and its number included.
ExpectedRecord ExpectedSite1Detail(const Office& office, const std::string& origin);
ExpectedRecord ExpectedSite1ListEntry(const Office& office, const std::string& pageUrl);
ExpectedRecord ExpectedSite2Office(const Office& office, const std::string& origin);

// The whole file: the header line and one line per record, Shift-JIS, CR LF.
std::string ExpectedCsv(const std::vector<ExpectedRecord>& records);

}  // namespace mv::sample
