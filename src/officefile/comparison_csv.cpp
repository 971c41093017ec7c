/*
 * Turns a comparison into CSV lines. CsvOut builds each line in one reused buffer, AppendQuoted
 * converts every field to Shift-JIS and quotes it, and End sends the line to the caller's open
 * file. WriteComparisonCsv writes the header, then the added, gone and changed offices in that
 * order. A failed write becomes a reason taken from errno.
 */
#include "officefile/comparison_csv.h"

#include <cerrno>
#include <cstring>

#include "officefile/comparison_report.h"
#include "officefile/office_workbook.h"
#include "text/sjis_text.h"

namespace mv {

namespace {

// A comma goes before every field but the line's first. Quotes are doubled after conversion, byte
// by byte: a Shift-JIS trail byte is never 0x22, so only real quotes match. For example, 他"x
// becomes "他""x".
void AppendQuoted(std::string& line, std::string_view utf8) {
  if (!line.empty())
    line += ',';
  line += '"';
  const SjisText sjis = Utf8ToSjis(utf8);
  for (char c : sjis) {
    if (c == '"')
      line += '"';
    line += c;
  }
  line += '"';
}

class CsvOut {
 public:
  explicit CsvOut(std::FILE* file) : file_(file) {}

  void Office(const char* category, const OfficeList& list, std::size_t office,
              const std::string& changed) {
    line_.clear();
    AppendQuoted(line_, category);
    for (int c = 0; c < kOfficeColumnCount; ++c)
      AppendQuoted(line_, list.Utf8Value(office, c, scratch_));
    AppendQuoted(line_, changed);
    End();
  }
  void Header() {
    line_.clear();
    AppendQuoted(line_, "区分");
    for (const std::string& label : WorkbookColumnLabels())
      AppendQuoted(line_, label);
    AppendQuoted(line_, "変更した列");
    End();
  }
  bool ok() const { return ok_; }

 private:
  // ok_ is sticky: after one failed fwrite no later line is written, so errno still holds that
  // failure's cause.
  void End() {
    line_ += "\r\n";
    if (ok_ && std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size())
      ok_ = false;
  }
  std::FILE* file_;
  std::string line_;
  std::string scratch_;
  bool ok_ = true;
};

}  // namespace

bool WriteComparisonCsv(const OfficeList& older, const OfficeList& newer,
                        const OfficeComparison& comparison, std::FILE* file, std::string& reason) {
  errno = 0;
  CsvOut out(file);
  out.Header();
  const std::string none;
  for (std::uint32_t n : comparison.added)
    out.Office(OfficeChangeName(OfficeChange::kNew), newer, n, none);
  for (std::uint32_t o : comparison.gone)
    out.Office(OfficeChangeName(OfficeChange::kGone), older, o, none);
  // Each changed office takes two lines with the same column names: its newer values under 変更,
  // then its older ones under 変更前.
  for (const ChangedOffice& c : comparison.changed) {
    const std::string names = ChangedColumnNames(c.columns);
    out.Office(OfficeChangeName(OfficeChange::kChanged), newer, c.newer, names);
    out.Office("変更前", older, c.older, names);
  }
  // errno was cleared at the start, so a failure that set no errno reports EIO.
  if (!out.ok())
    reason = std::strerror(errno ? errno : EIO);
  return out.ok();
}

}  // namespace mv
