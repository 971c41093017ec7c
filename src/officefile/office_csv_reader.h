// Reading back a CSV file of this program (a finished job's file, or the journal a workbook job
// keeps): the header line of the 17 labels, then one line of 17 quoted Shift-JIS values per
// office, each followed by a comma. Anything else is refused with the line it was found on.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "officefile/office_record.h"

namespace mv {

enum class CsvProblem {
  kNone,
  kCannotOpen,  // the file cannot be opened or read (errorNumber() tells why)
  kHeader,      // the first line is not the header of the 17 labels
  kQuoting,     // a line is not 17 quoted values with their commas
  kEncoding,    // a value is not Shift-JIS text
};

class OfficeCsvReader {
 public:
  // The office values, decoded to UTF-8, in the order of the header.
  using Row = std::array<std::string, kOfficeColumnCount>;

  // Opens `path` (UTF-8) and reads its header line.
  explicit OfficeCsvReader(const std::string& path);
  ~OfficeCsvReader();
  OfficeCsvReader(const OfficeCsvReader&) = delete;
  OfficeCsvReader& operator=(const OfficeCsvReader&) = delete;

  // The next office line. False at the end of the file or on a problem (problem() tells which).
  bool Next(Row& row);
  // The next office line's values as the file holds them (Shift-JIS, quotes undoubled), checked
  // as Next checks them; null at the end of the file or on a problem. Valid until the next call.
  const Row* NextShiftJis();

  CsvProblem problem() const { return problem_; }
  // The line (1-based) of the problem: where the faulty value starts.
  long line() const { return problemLine_; }
  int errorNumber() const { return errno_; }
  // What is wrong at line(), in English (the command line looks it up in its catalogue).
  const std::string& reason() const { return what_; }
  // "line N: what is wrong", or the system's reason when the file cannot be read.
  std::string ProblemText() const;

 private:
  // The next byte (EOF at the end of the file or when it cannot be read), taken from the
  // buffer, which is refilled when it runs out.
  int Peek() { return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_]) : Refill(); }
  int Get() {
    const int c = Peek();
    if (c != EOF)
      ++pos_;
    return c;
  }
  int Refill();
  // Reads one line of 17 quoted values into `raw` (Shift-JIS). False at the end of the file
  // (nothing read) or on a problem.
  bool ReadRawLine(std::array<std::string, kOfficeColumnCount>& raw);
  bool Fail(CsvProblem problem, long line, const char* what);

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  long currentLine_ = 1;
  CsvProblem problem_ = CsvProblem::kNone;
  long problemLine_ = 0;
  std::string what_;
  int errno_ = 0;
  std::array<std::string, kOfficeColumnCount> raw_;
};

}  // namespace mv
