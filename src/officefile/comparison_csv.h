// The comparison as a CSV for Excel: Shift-JIS, CR LF, every value quoted. A line per office:
// 区分 (新規, 掲載終了, 変更), the 17 values, the names of the changed columns; a changed office
// is followed by a line 変更前 holding its older values.
#pragma once

#include <cstdio>
#include <string>

#include "officefile/office_comparison.h"

namespace mv {

// Writes the report to `file`; false with `reason` set when a write failed.
bool WriteComparisonCsv(const OfficeList& older, const OfficeList& newer,
                        const OfficeComparison& comparison, std::FILE* file, std::string& reason);

}  // namespace mv
