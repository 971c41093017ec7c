// miravel-cli compare OLD NEW --out REPORT: the report of what changed between two runs.
#pragma once

#include <cstdio>
#include <string>

namespace mv::cli {

// Compares the office files `olderPath` and `newerPath` and writes the report to `reportPath`,
// with the areas of the database at `dbPath`. Prints one line per category on `out`, and what
// went wrong on `err`. Returns the exit status.
int RunCompareCommand(const std::string& olderPath, const std::string& newerPath,
                      const std::string& reportPath, const std::string& dbPath, std::FILE* out,
                      std::FILE* err);

}  // namespace mv::cli
