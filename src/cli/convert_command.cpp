#include "cli/convert_command.h"

#include "cli/exit_codes.h"
#include "crawl/office_workbook.h"

namespace mv::cli {

int RunConvertCommand(const std::string& csvPath, const std::string& xlsxPath, std::FILE* err) {
  const WorkbookOutcome outcome = WriteOfficeWorkbook(csvPath, xlsxPath);
  switch (outcome.kind) {
    case WorkbookOutcome::kWritten:
      std::fprintf(err, "%d件を %s に書き出しました。\n", outcome.offices, xlsxPath.c_str());
      return kExitDone;
    case WorkbookOutcome::kInputRefused:
      std::fprintf(err, "miravel-cli: %s (not a CSV file written by miravel)\n",
                   outcome.message.c_str());
      return kExitDataError;
    case WorkbookOutcome::kInputUnusable:
      std::fprintf(err, "miravel-cli: cannot read %s\n", outcome.message.c_str());
      return kExitNoInput;
    case WorkbookOutcome::kOutputFailed:
      std::fprintf(err, "miravel-cli: %s\n", outcome.message.c_str());
      return kExitOutput;
  }
  return kExitSoftware;
}

}  // namespace mv::cli
