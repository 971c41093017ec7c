// Reading back a workbook of this program (what a job or `convert` writes): a zip archive whose
// custom properties name the program and whose one sheet "事業所一覧" holds the header row of the
// 17 labels and one row of text cells per office. Anything else is refused with what is wrong
// and, inside the sheet, the row it was found on.
#pragma once

#include <memory>
#include <string>

#include "officefile/office_csv_reader.h"

namespace mv {

class OfficeWorkbookReader {
 public:
  using Row = OfficeCsvReader::Row;

  // Opens `path` (UTF-8), checks that this program wrote it and reads its header row.
  explicit OfficeWorkbookReader(const std::string& path);
  ~OfficeWorkbookReader();
  OfficeWorkbookReader(const OfficeWorkbookReader&) = delete;
  OfficeWorkbookReader& operator=(const OfficeWorkbookReader&) = delete;

  // The next office row, values in UTF-8. False at the end of the sheet or on a problem.
  bool Next(Row& row);

  CsvProblem problem() const { return problem_; }
  int errorNumber() const { return errno_; }
  // "row N: what is wrong", "what is wrong", or the system's reason when the file cannot be read.
  std::string ProblemText() const;

 private:
  struct Archive;
  // Appends the sheet's next bytes to `xml_`; false at the sheet's end or on a problem.
  bool ReadMore();
  // The next "<row …>…</row>" element into `rowXml_`; false at the sheet's end or on a problem.
  bool NextRowXml();
  bool ParseRow(Row& row);
  bool Fail(CsvProblem problem, long row, const std::string& what);

  std::unique_ptr<Archive> archive_;
  std::string xml_;
  std::size_t pos_ = 0;
  bool sheetEnded_ = false;
  std::string rowXml_;
  long row_ = 0;  // the sheet's row (1-based) of the last row read
  CsvProblem problem_ = CsvProblem::kNone;
  long problemRow_ = 0;
  std::string what_;
  int errno_ = 0;
};

}  // namespace mv
