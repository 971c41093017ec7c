// The comparison as a workbook: 概要 (both files, the counts per category, per prefecture and per
// city, the areas only one file holds, offices sharing an identity), then 新規, 掲載終了 and 変更
// with the 17 columns as text cells under a bold, frozen header with an autofilter. In 変更 each
// changed cell is highlighted and carries the older value in a comment, and two last columns
// name the changed columns and hold the older values, so that they are seen in print and
// found by the filter as well.
#pragma once

#include <string>

#include "officefile/office_comparison.h"

namespace mv {

// Writes the workbook to `path`; false with `reason` set when it could not be written.
bool WriteComparisonWorkbook(const OfficeList& older, const OfficeList& newer,
                             const OfficeComparison& comparison, const OfficeAreaFinder& areas,
                             const std::string& path, std::string& reason);

}  // namespace mv
