/*
 * Writes the workbook of a CSV through WriteOfficeWorkbook and turns each of its four outcomes
 * into one line on `err` and an exit status. Only the success line lacks the "miravel-cli:"
 * prefix.
 */
#include "cli/convert_command.h"

#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/text_output.h"
#include "cli/translation.h"
#include "officefile/office_workbook.h"

namespace mv::cli {

int RunConvertCommand(const std::string& csvPath, const std::string& xlsxPath, std::FILE* err) {
  const WorkbookOutcome outcome = WriteOfficeWorkbook(csvPath, xlsxPath);
  switch (outcome.kind) {
    case WorkbookOutcome::kWritten:
      PrintText(err, "%s\n",
                Fill(Tr("{1} offices written to {2}."), {std::to_string(outcome.offices), xlsxPath})
                    .c_str());
      return kExitDone;
    case WorkbookOutcome::kInputRefused:
      // The reader's reason is a key of the catalogue as it stands.
      PrintText(err, "miravel-cli: %s\n",
                Fill(Tr("{1}: line {2}: {3} (not a CSV file written by miravel)"),
                     {csvPath, std::to_string(outcome.csvLine), Tr(outcome.csvReason.c_str())})
                    .c_str());
      return kExitDataError;
    case WorkbookOutcome::kInputUnusable:
      // The English "cannot read" text wraps the library's message. In a Japanese run,
      // ReadFailureText replaces all of it with its own Japanese line built from the path and the
      // error number.
      PrintText(err, "miravel-cli: %s\n",
                ReadFailureText(Fill(Tr("cannot read {1}"), {outcome.message}), csvPath,
                                outcome.errorNumber)
                    .c_str());
      return kExitNoInput;
    case WorkbookOutcome::kOutputFailed:
      PrintText(err, "miravel-cli: %s\n",
                WriteFailureText(outcome.message, xlsxPath, outcome.errorNumber).c_str());
      return kExitOutput;
  }
  // Reached only when `kind` holds a value outside the four handled cases.
  return kExitSoftware;
}

}  // namespace mv::cli
