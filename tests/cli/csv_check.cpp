/*
 * Checks office CSV bytes one CR LF line at a time after the fixed header and splits each line
 * into its quoted values, undoubling quotes. It stops at the first fault, naming the line, and
 * sets ok only when every line has 17 values.
 */
#include "cli/csv_check.h"

#include "officefile/office_record.h"

namespace mv::test {

CsvCheck CheckOfficeCsv(const std::string& bytes) {
  CsvCheck c;
  const std::string header = CsvHeaderLine() + "\r\n";
  if (bytes.compare(0, header.size(), header) != 0) {
    c.problem = "the file does not start with the header line";
    return c;
  }
  std::size_t pos = header.size();
  int lineNo = 1;
  while (pos < bytes.size()) {
    ++lineNo;
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      c.problem = "line " + std::to_string(lineNo) + " has no CR LF (partial line)";
      return c;
    }
    const std::string line = bytes.substr(pos, end - pos);
    pos = end + 2;
    std::vector<std::string> values;
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] != '"') {
        c.problem = "line " + std::to_string(lineNo) + ": a value does not start with a quote";
        return c;
      }
      std::string v;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote stays in the value: "a""b", gives a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            v.push_back('"');
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        // A line ends at its first CR LF, so a CR or LF inside a value leaves the value unclosed.
        if (line[i] == '\r' || line[i] == '\n')
          break;
        v.push_back(line[i++]);
      }
      // Every value, the last one included, needs its closing quote and a comma.
      if (!closed || i >= line.size() || line[i] != ',') {
        c.problem = "line " + std::to_string(lineNo) + ": a value is not closed by '\",'";
        return c;
      }
      ++i;
      values.push_back(v);
    }
    // A bare CR LF gives zero values and fails here.
    if (values.size() != kOfficeColumnCount) {
      c.problem = "line " + std::to_string(lineNo) + " has " + std::to_string(values.size()) +
                  " values instead of 17";
      return c;
    }
    c.records.push_back(std::move(values));
  }
  c.ok = true;
  return c;
}

}  // namespace mv::test
