// The directory a month later (`--month 2`): in every city whose offices all fit on its first
// result page with one more, one office opens (the next number), every office numbered 6, 17,
// 28, … leaves, and every listed office numbered 3, 10, 17, … with a telephone number gets a new
// one. Month 1 is the directory as always. The comparison of a month-1 crawl with a month-2
// crawl of the same selection is therefore known in advance.
#pragma once

#include <vector>

#include "sample-site/office_generator.h"

namespace mv::sample {

// The month every page and prediction of this process shows: 1 (the default) or 2.
void SetDirectoryMonth(int month);
int DirectoryMonth();

// Whether a city with `firstMonthCount` offices changes in month 2.
bool CityChangesLater(Site site, int firstMonthCount);
// Whether office number `seq` of such a city (one of its month-1 offices) has left in month 2.
bool OfficeLeavesLater(int seq);
// Whether the office (of such a city, not leaving) shows another telephone number in month 2.
bool OfficeChangesLater(const Office& office);

// The offices of a month-1 city of `firstMonthCount` offices, generated with one more, as the
// current month shows them.
void ApplyDirectoryMonth(Site site, int firstMonthCount, std::vector<Office>& offices);

}  // namespace mv::sample
