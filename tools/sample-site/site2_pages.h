// Site 2's pages: a city's result list and an office's detail page, rendered as a React
// portal renders them on the server: long lines, generated class names, some tags split over
// lines. The site-2 crawler reads them as tokens cut at ">".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sample-site/city_catalog.h"
#include "sample-site/office_generator.h"

namespace mv::sample {

// The number of offices one result page holds at most.
inline constexpr int kSite2PageSize = 30;

// How a result page links the page after it (`serve --site2-next FORM`), so that the crawler's
// reading of next-page links meets several forms.
enum class Site2NextLink {
  kText,         // "text": an anchor whose text, in nested spans, is 次へ (the default)
  kRel,          // "rel": the numbered pager's link to the next page carries rel="next"
  kPager,        // "pager": only the numbered pager, its current page marked with aria-current
  kAbsolute,     // "absolute": 次へ with an absolute href (the origin the request named)
  kRelative,     // "relative": 次へ with an href relative to the page ("./?page=N")
  kEntity,       // "amp": 次へ with a second parameter, the "&" written "&amp;"
  kOtherHost,    // "other-host": 次へ leading to another host (not to be followed)
  kBackToFirst,  // "back": as "text", and the last page's 次へ leads back to page 1
  kNone,         // "none": no next link (the numbered pager without a marked page)
};

// The form of a switch's value; nothing for an unknown name.
std::optional<Site2NextLink> Site2NextLinkNamed(const std::string& name);

// True when a crawl that follows next-page links reads every result page of a city.
bool Site2NextLinkLeadsOn(Site2NextLink form);

// The business hours paragraph's text: opening, wave, closing; ":" wave ":" when unknown.
std::string Site2HoursText(const Office& office);

// "/agency/<alpha>/area/<code>/": the offices of a city, `kSite2PageSize` per page.
// `origin` is the one the request named (for the absolute form of the next link).
std::string Site2ListPage(const Prefecture& prefecture, const City& city,
                          const std::vector<Office>& offices, int page,
                          Site2NextLink next = Site2NextLink::kText,
                          const std::string& origin = "");

// "/agency/<key>/": the office's detail page (the "not found" page for a deleted office).
std::string Site2DetailPage(const Prefecture& prefecture, const City& city, const Office& office,
                            const std::vector<Office>& neighbours);

}  // namespace mv::sample
