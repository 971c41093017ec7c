// The report of a comparison: a workbook (sheets 概要, 新規, 掲載終了, 変更) or a Shift-JIS CSV
// with a leading 区分 column and a trailing column naming the changed columns.
#pragma once

#include <string>

#include "officefile/office_comparison.h"

namespace mv {

struct ComparisonReportOutcome {
  bool written = true;
  std::string message;  // why it could not be written, naming the file
  int errorNumber = 0;  // the system's error number behind it, when there is one
};

// The category names as the report writes them.
const char* OfficeChangeName(OfficeChange change);

// "住所、電話番号": the labels of the columns set in `columns`, in column order.
std::string ChangedColumnNames(std::uint32_t columns);

// True when `path` ends in ".csv", in any case.
bool IsReportCsvPath(const std::string& path);

// Writes the report to `path`: a workbook when it ends in ".xlsx", else a CSV. It is made
// under a new name beside `path` and renamed over it once whole.
ComparisonReportOutcome WriteComparisonReport(const OfficeList& older, const OfficeList& newer,
                                              const OfficeComparison& comparison,
                                              const OfficeAreaFinder& areas,
                                              const std::string& path);

}  // namespace mv
