// Checks that an output file is a well-formed office CSV and splits it into records.
#pragma once

#include <string>
#include <vector>

#include "support/test_files.h"

namespace mv::test {

struct CsvCheck {
  bool ok = false;
  std::string problem;                            // what is wrong, when not ok
  std::vector<std::vector<std::string>> records;  // the office lines' 17 values (Shift-JIS)
};

// The header line, CR LF after every line, every record 17 quoted values each followed by a comma
// (a doubled quote inside a value), no partial last line.
CsvCheck CheckOfficeCsv(const std::string& bytes);

}  // namespace mv::test
