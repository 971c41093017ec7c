// The parts of a site-1 result list page: its URLs, the reported hit count, the first lines of
// the office entries and the office code behind an entry's detail button.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

// The prefecture as the site's URLs write it: at least two digits with a leading zero ("01" for
// 1, "47" for 47). The prefecture is `chosenPrefecture` when the job reads cities of one
// prefecture (above 0), otherwise the area key read as a decimal number (-1 when it is not one).
std::string Site1PrefectureSegment(int chosenPrefecture, const SjisText& areaCode);

// The city code of a city row: the text before its first comma, the whole row without one.
SjisText Site1CityCode(const SjisText& cityRow);

// origin + "/search/velkan/agent/area/" + PP
std::string Site1AreaUrl(const std::string& origin, const std::string& prefecture);

// The area URL + "/list?limit=100&orderby=addr_sort&m_adr[]=" + city code: the first 100 offices
// of the city, sorted by address.
std::string Site1ListUrl(const std::string& origin, const std::string& prefecture,
                         const SjisText& cityCode);

// The most result pages read of one city (the first included) when the later pages are read.
inline constexpr int kSite1MaxListPages = 100;

// A later result page of the list at `listUrl`: listUrl + "&page=" + its number. Page 1 so
// written is what a list entry without a detail link records as its URL.
std::string Site1ListPageUrl(const std::string& listUrl, int page);

// The number of offices the list page reports: the line after the first "<p " line marked
// "text-red" that is not the page's last line, without "件" and "," and read as a decimal
// number. 0 when there is no such line or it holds no number. The scan ends early when `stop`
// (may be null) is set.
int ParseSite1HitCount(PageViews lines, const std::atomic<bool>* stop);

// True for the first line of an office entry: a "<di" line marked "search-result-box".
bool IsSite1EntryStart(std::string_view line);

// The office code behind the detail button of the entry that starts at line `entry`, looked for
// in the 49 lines that follow it (never the page's last line) until the entry ends at the next
// entry or the list's footer. Empty when the entry has no usable detail link, or when `stop`
// (may be null) is set before the button is reached. `searchedTo` (may be null) receives the
// line the search ended on: no line between the entry's first line and it starts an entry, so a
// walk over the page goes on from there without looking at those lines again.
SjisText FindSite1OfficeCode(PageViews lines, std::size_t entry, const std::atomic<bool>* stop,
                             std::size_t* searchedTo = nullptr);

// What tells the first office of a list page from another: "code:" and its office code, or, for
// an entry without a detail link, "entry:" and the lines its link search covered. Empty when the
// page holds no office entry. A site that ignores the page number answers every later page with
// the first one, whose first office is then the same.
SjisText Site1FirstOfficeKey(PageViews lines);

}  // namespace mv
