// A whole office file of this program (a CSV or a workbook) held in memory for comparing: every
// office's 17 values as the file holds them (Shift-JIS for a CSV, UTF-8 for a workbook), packed
// into large blocks so that 200,000 offices cost little more than their text. A value is
// decoded to UTF-8 only when it is asked for so.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "officefile/office_record.h"

namespace mv {

class OfficeList {
 public:
  std::size_t size() const { return offices_.size(); }
  // The value in UTF-8.
  std::string Value(std::size_t office, int column) const;
  // The value in UTF-8: as it is held when that reads the same in UTF-8 (ASCII, or a workbook's
  // value), else decoded into `scratch`.
  std::string_view Utf8Value(std::size_t office, int column, std::string& scratch) const;
  // The value as the file holds it: Shift-JIS when shiftJis(), else UTF-8.
  std::string_view Stored(std::size_t office, int column) const;
  bool shiftJis() const { return shiftJis_; }
  // The office's row in a spreadsheet showing the file (the header is row 1).
  long Row(std::size_t office) const { return static_cast<long>(office) + 2; }
  // 1 or 2 from the offices' detail page paths; 0 when no office tells.
  int site() const { return site_; }
  const std::string& path() const { return path_; }

  // Appends an office (values as the file holds them).
  void Add(const std::array<std::string, kOfficeColumnCount>& values);
  void SetPath(const std::string& path) { path_ = path; }
  void SetShiftJis(bool shiftJis) { shiftJis_ = shiftJis; }
  void SetSite(int site) { site_ = site; }

 private:
  struct Office {
    const char* text;
    std::array<std::uint32_t, kOfficeColumnCount> ends;  // each value's end within `text`
  };
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0, blockSize_ = 0;
  std::vector<Office> offices_;
  std::string path_;
  int site_ = 0;
  bool shiftJis_ = false;
};

// The part of a detail page URL after its origin ("/search/…"): what stays when the site's
// origin setting changes. A value that is no http(s) URL is returned as it is.
std::string_view UrlPathOf(std::string_view url);

// 1 for a path of site 1's pages, 2 for one of site 2's, 0 for any other.
int SiteOfPath(std::string_view path);

struct OfficeListRead {
  enum Kind {
    kRead,        // the list is read whole
    kCannotOpen,  // the file cannot be opened or read (errorNumber tells why)
    kNotOurs,     // not a whole office file of this program (message names the line or row)
    kUnfinished,  // a job is still writing it, or stopped and can be resumed
  };
  Kind kind = kRead;
  std::string message;  // the file's path, then what is wrong
  int errorNumber = 0;
};

// Reads the CSV or workbook (by its extension) at `path` into `list`. A file that a job has not
// finished (its resume record, or a workbook job's journal, lies beside it) is not read.
OfficeListRead ReadOfficeList(const std::string& path, OfficeList& list);

// The two files of a comparison read side by side, the newer on a thread of its own (one after
// the other when no thread can be started): what ReadOfficeList tells of each.
struct OfficeListPairRead {
  OfficeListRead older, newer;
};
OfficeListPairRead ReadOfficeListPair(const std::string& olderPath, OfficeList& older,
                                      const std::string& newerPath, OfficeList& newer);

}  // namespace mv
