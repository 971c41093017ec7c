#include "cli/convert_command.h"

#include "cli/exit_codes.h"
#include "cli/text_output.h"
#include "crawl/office_workbook.h"

namespace mv::cli {

int RunConvertCommand(const std::string& csvPath, const std::string& xlsxPath, std::FILE* err) {
  const WorkbookOutcome outcome = WriteOfficeWorkbook(csvPath, xlsxPath);
  switch (outcome.kind) {
    case WorkbookOutcome::kWritten:
      PrintText(err, "%d件を %s に書き出しました。\n", outcome.offices, xlsxPath.c_str());
      return kExitDone;
    case WorkbookOutcome::kInputRefused:
      PrintText(err, "miravel-cli: %s (not a CSV file written by miravel)\n",
                outcome.message.c_str());
      return kExitDataError;
    case WorkbookOutcome::kInputUnusable:
      PrintText(err, "miravel-cli: cannot read %s\n", outcome.message.c_str());
      return kExitNoInput;
    case WorkbookOutcome::kOutputFailed:
      PrintText(err, "miravel-cli: %s\n", outcome.message.c_str());
      return kExitOutput;
  }
  return kExitSoftware;
}

}  // namespace mv::cli
