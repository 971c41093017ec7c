// The Excel workbook of an office list: one sheet "事業所一覧" whose first row holds the 17 labels
// (bold, frozen, with an autofilter over the offices) and whose every value is a text cell
// holding the CSV's value, so office codes and phone numbers keep their leading zeros. It is
// made from a CSV of this program, so a job, a resumed job and `convert` write the same sheet.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "officefile/office_csv_reader.h"

namespace mv {

struct WorkbookOutcome {
  enum Kind {
    kWritten,        // the workbook is in place
    kInputRefused,   // the CSV is not an office list of this program (csvProblem tells why)
    kInputUnusable,  // the CSV cannot be opened or read
    kOutputFailed,   // the workbook cannot be written
  };
  Kind kind = kWritten;
  CsvProblem csvProblem = CsvProblem::kNone;
  long csvLine = 0;       // the line of the CSV's problem
  std::string csvReason;  // what is wrong there, in English (OfficeCsvReader::reason)
  int offices = 0;        // office rows written
  std::string message;    // what went wrong, naming the file
  int errorNumber = 0;    // the system's error number behind a failure, when there is one
};

// Widest column, in character widths: longer values wrap out of view rather than push the
// next columns off the screen.
inline constexpr double kWorkbookMaxColumnWidth = 60;

// Writes the workbook of the CSV at `csvPath` to `xlsxPath` (both UTF-8). The CSV is read once
// to check it and size the columns, then again to write the sheet, with the writer's
// constant-memory mode: memory stays flat however many offices there are. The workbook is
// made under a new name beside `xlsxPath`, synced and renamed over it, so a workbook that
// cannot be written leaves whatever was there before.
WorkbookOutcome WriteOfficeWorkbook(const std::string& csvPath, const std::string& xlsxPath);

// The 17 labels of the header in UTF-8, as the sheet's first row holds them.
std::array<std::string, kOfficeColumnCount> WorkbookColumnLabels();

// The width of the widest line of a UTF-8 value, in the sheet's character widths: ASCII and
// half-width katakana take one, every other character two.
double WorkbookDisplayWidth(std::string_view utf8);

// The longest text a cell holds, in characters (the file format's limit).
inline constexpr std::size_t kCellMaxChars = 32767;

// `utf8` cut after its first `maxChars` characters (a cell holds no more).
void LimitCellCharacters(std::string& utf8, std::size_t maxChars = kCellMaxChars);

// "<workbook>.miravel-journal": the CSV a workbook job writes its lines to.
std::string WorkbookJournalPath(const std::string& workbookPath);

// True when `path` names a workbook: it ends in ".xlsx", in any case.
bool IsWorkbookPath(const std::string& path);

}  // namespace mv
