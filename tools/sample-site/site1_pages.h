// Site 1's pages: the prefecture's area page, a city's result list and an office's detail page,
// as UTF-8 lines in the layout the site-1 crawler and parsers read.
#pragma once

#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/office_generator.h"

namespace mv::sample {

// The number of offices one result page holds at most.
inline constexpr int kSite1PageLimit = 100;
// The most result pages of one city a crawl reads when it reads the pages after the first.
inline constexpr int kSite1MaxPages = 100;

// The address value as the pages write it (both the list and the detail page).
std::string Site1AddressText(const Office& office);
// The access value: the lines joined by "<br>", blanks written as "&nbsp;" in some offices.
std::string Site1AccessHtml(const Office& office);
// The holidays joined by the office's separator.
std::string Site1HolidaysText(const Office& office);
// Opening and closing time, or nothing when unknown.
std::string Site1HoursText(const Office& office);

// "/search/velkan/agent/area/PP": the prefecture's page with its cities.
std::string Site1AreaPage(const CityCatalog& catalog, const Prefecture& prefecture);

// The result list of a city: `offices` in list order (all of the city's), `limit` per page,
// page `page` (1-based). `city` may be null for a code the site does not know (0 hits).
std::string Site1ListPage(const CityCatalog& catalog, const Prefecture& prefecture,
                          const City* city, const std::vector<Office>& offices, int limit,
                          int page);

// The detail page of `office`; `neighbours` are the other offices of its city (a few are linked
// in the side bar).
std::string Site1DetailPage(const CityCatalog& catalog, const Prefecture& prefecture,
                            const City& city, const Office& office,
                            const std::vector<Office>& neighbours);

// The prefecture number as the URLs write it: "%2.2d".
std::string TwoDigits(int n);

// Thousands separated by commas: 1234 -> "1,234".
std::string WithCommas(int n);

}  // namespace mv::sample
