// What `miravel-cli compare` must report for a month-1 and a month-2 crawl of one selection
// (sample-site serve --month 2), computed from the month's rules, not from the two files.
#pragma once

#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

struct ExpectedChanges {
  int added = 0, gone = 0, changed = 0, unchanged = 0;
};

// `allPages` and `site2Next` as for ExpectedCityRecords (expected_csv.h).
ExpectedChanges PredictChanges(const CityCatalog& catalog, Site site,
                               const std::vector<City>& cities, bool allPages,
                               Site2NextLink site2Next = Site2NextLink::kText);

// The lines compare prints for them in English: "New: N", "Gone: N", "Changed: N",
// "Unchanged: N".
std::string FormatChanges(const ExpectedChanges& changes);

}  // namespace mv::sample
