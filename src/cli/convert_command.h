// miravel-cli convert: the workbook of a CSV file that a job of this program wrote.
#pragma once

#include <cstdio>
#include <string>

namespace mv::cli {

// Writes the workbook of `csvPath` to `xlsxPath`, telling `err` how many offices it holds or
// what went wrong. Returns the exit status: 0 done, 3 the workbook
// cannot be written, 65 the input is not a CSV of this program, 66 it cannot be read.
int RunConvertCommand(const std::string& csvPath, const std::string& xlsxPath, std::FILE* err);

}  // namespace mv::cli
