// Site 2's pages: a city's result list and an office's detail page, rendered as a React
// portal renders them on the server: long lines, generated class names, some tags split over
// lines. The site-2 crawler reads them as tokens cut at ">".
#pragma once

#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/office_generator.h"

namespace mv::sample {

// The number of offices one result page holds at most.
inline constexpr int kSite2PageSize = 30;

// The business hours paragraph's text: opening, wave, closing; ":" wave ":" when unknown.
std::string Site2HoursText(const Office& office);

// "/agency/<alpha>/area/<code>/": the offices of a city, `kSite2PageSize` per page.
std::string Site2ListPage(const Prefecture& prefecture, const City& city,
                          const std::vector<Office>& offices, int page);

// "/agency/<key>/": the office's detail page (the "not found" page for a deleted office).
std::string Site2DetailPage(const Prefecture& prefecture, const City& city, const Office& office,
                            const std::vector<Office>& neighbours);

}  // namespace mv::sample
