#include "officefile/office_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/file_path.h"
#include "platform/open_file.h"
#include "settings/version.h"

namespace mv {

namespace {

constexpr char kSheetName[] = "事業所一覧";

using Widths = std::array<double, kOfficeColumnCount>;

WorkbookOutcome Refused(const OfficeCsvReader& reader, const std::string& csvPath) {
  WorkbookOutcome out;
  out.csvProblem = reader.problem();
  out.kind = reader.problem() == CsvProblem::kCannotOpen ? WorkbookOutcome::kInputUnusable
                                                         : WorkbookOutcome::kInputRefused;
  out.message = csvPath + ": " + reader.ProblemText();
  out.csvLine = reader.line();
  out.csvReason = reader.reason();
  out.errorNumber = reader.errorNumber();
  return out;
}

WorkbookOutcome OutputFailed(const std::string& xlsxPath, const std::string& reason,
                             int errorNumber) {
  WorkbookOutcome out;
  out.kind = WorkbookOutcome::kOutputFailed;
  out.message = "cannot write " + xlsxPath + ": " + reason;
  out.errorNumber = errorNumber ? errorNumber : EIO;
  return out;
}

// Writes the sheet to `path`; the writer's error, or LXW_NO_ERROR.
lxw_error WriteSheet(const std::string& path, const Widths& widths, OfficeCsvReader& reader,
                     int& offices) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book)
    return LXW_ERROR_MEMORY_MALLOC_FAILED;

  const std::string version = ProgramVersion();
  const std::string comments = "miravel " + version;
  lxw_doc_properties properties{};
  properties.title = const_cast<char*>(kSheetName);
  properties.comments = const_cast<char*>(comments.c_str());
  workbook_set_properties(book, &properties);
  workbook_set_custom_property_string(book, "Program", "miravel");
  workbook_set_custom_property_string(book, "Version", version.c_str());

  lxw_worksheet* sheet = workbook_add_worksheet(book, kSheetName);
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_error error = LXW_NO_ERROR;
  auto keep = [&error](lxw_error e) {
    if (error == LXW_NO_ERROR)
      error = e;
  };
  for (lxw_col_t c = 0; c < kOfficeColumnCount; ++c)
    keep(worksheet_set_column(sheet, c, c, widths[c], nullptr));
  worksheet_freeze_panes(sheet, 1, 0);

  const auto labels = WorkbookColumnLabels();
  for (lxw_col_t c = 0; c < kOfficeColumnCount; ++c)
    keep(worksheet_write_string(sheet, 0, c, labels[c].c_str(), bold));

  OfficeCsvReader::Row row;
  lxw_row_t r = 0;
  while (error == LXW_NO_ERROR && reader.Next(row)) {
    ++r;
    for (lxw_col_t c = 0; c < kOfficeColumnCount; ++c) {
      std::string& value = row[c];
      if (value.empty())
        continue;  // a text cell of nothing is an empty cell
      LimitCellCharacters(value, kCellMaxChars);
      keep(worksheet_write_string(sheet, r, c, value.c_str(), nullptr));
    }
  }
  offices = static_cast<int>(r);
  // The filter over the header and every office row (the header alone when there is none).
  keep(worksheet_autofilter(sheet, 0, 0, r, kOfficeColumnCount - 1));
  const lxw_error closed = workbook_close(book);  // also frees the workbook
  keep(closed);
  return error;
}

}  // namespace

// The width of the widest line of a UTF-8 value, in the sheet's character widths: ASCII and
// half-width katakana take one, every other character two.
double WorkbookDisplayWidth(std::string_view utf8) {
  double widest = 0, line = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++i;
      continue;
    }
    if (b < 0x80) {
      line += 1;
      ++i;
      continue;
    }
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // U+FF61..U+FF9F (EF BD A1 .. EF BE 9F): half-width katakana.
    const bool halfWidth = n == 3 && b == 0xEF && i + 2 < utf8.size() &&
                           ((static_cast<unsigned char>(utf8[i + 1]) == 0xBD &&
                             static_cast<unsigned char>(utf8[i + 2]) >= 0xA1) ||
                            static_cast<unsigned char>(utf8[i + 1]) == 0xBE);
    line += halfWidth ? 1 : 2;
    i += n;
  }
  return std::max(widest, line);
}

// `utf8` cut after its first `maxChars` characters (a cell holds no more).
void LimitCellCharacters(std::string& utf8, std::size_t maxChars) {
  if (utf8.size() <= maxChars)
    return;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == maxChars) {
      utf8.resize(i);
      return;
    }
  }
}

// The header labels in UTF-8, from the CSV's header line.
std::array<std::string, kOfficeColumnCount> WorkbookColumnLabels() {
  std::array<std::string, kOfficeColumnCount> labels;
  const std::string header = SjisToUtf8(CsvHeaderLine());
  std::size_t col = 0;
  for (std::size_t i = 0; i < header.size() && col < labels.size(); ++i) {
    if (header[i] == '"') {
      const std::size_t close = header.find('"', i + 1);
      labels[col++] = header.substr(i + 1, close - i - 1);
      i = close;
    }
  }
  return labels;
}

std::string WorkbookJournalPath(const std::string& workbookPath) {
  return workbookPath + ".miravel-journal";
}

bool IsWorkbookPath(const std::string& path) {
  static const char kExt[] = ".xlsx";
  const std::size_t n = sizeof kExt - 1;
  if (path.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = path[path.size() - n + i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kExt[i])
      return false;
  }
  return true;
}

WorkbookOutcome WriteOfficeWorkbook(const std::string& csvPath, const std::string& xlsxPath) {
  // First reading: the whole file checked, the columns sized to their widest value.
  Widths widths{};
  {
    const auto labels = WorkbookColumnLabels();
    for (std::size_t c = 0; c < widths.size(); ++c)
      widths[c] = WorkbookDisplayWidth(labels[c]) + 3;  // room for the filter button
    OfficeCsvReader reader(csvPath);
    OfficeCsvReader::Row row;
    while (reader.Next(row)) {
      for (std::size_t c = 0; c < widths.size(); ++c)
        widths[c] = std::max(widths[c], WorkbookDisplayWidth(row[c]) + 1);
    }
    if (reader.problem() != CsvProblem::kNone)
      return Refused(reader, csvPath);
    for (double& w : widths)
      w = std::min(w, kWorkbookMaxColumnWidth);
  }

  // Second reading: the sheet, written under a new name and then put in place.
  const std::string newPath = xlsxPath + ".miravel-new";
  std::error_code ec;
  std::filesystem::remove(PathFromUtf8(newPath), ec);
  {
    // The file is made here first, so that a folder that is missing or cannot be written is told
    // with the system's reason alone (the workbook library prints its own line on the error
    // stream when it cannot create its file).
    errno = 0;
    std::FILE* made = OpenFileUtf8(newPath, "wb");
    if (!made) {
      const int madeErrno = errno ? errno : EIO;
      return OutputFailed(xlsxPath, std::strerror(madeErrno), madeErrno);
    }
    std::fclose(made);
  }
  OfficeCsvReader reader(csvPath);
  int offices = 0;
  errno = 0;
  const lxw_error error = WriteSheet(newPath, widths, reader, offices);
  const int writeErrno = errno;
  if (reader.problem() != CsvProblem::kNone) {  // the CSV changed between the two readings
    std::filesystem::remove(PathFromUtf8(newPath), ec);
    return Refused(reader, csvPath);
  }
  if (error != LXW_NO_ERROR) {
    std::filesystem::remove(PathFromUtf8(newPath), ec);
    const bool systemCause =
        (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
         error == LXW_ERROR_ZIP_FILE_OPERATION) &&
        writeErrno != 0;
    return OutputFailed(xlsxPath, systemCause ? std::strerror(writeErrno) : lxw_strerror(error),
                        systemCause ? writeErrno : EIO);
  }
  // On the disk before it replaces anything.
  errno = 0;
  std::FILE* written = OpenFileUtf8(newPath, "r+b");
  const bool synced = written && SyncFileToDisk(written);
  const int syncErrno = errno;
  if (written)
    std::fclose(written);
  if (!synced) {
    std::filesystem::remove(PathFromUtf8(newPath), ec);
    return OutputFailed(xlsxPath, std::strerror(syncErrno ? syncErrno : EIO), syncErrno);
  }
  std::filesystem::rename(PathFromUtf8(newPath), PathFromUtf8(xlsxPath), ec);
  if (ec) {
    const std::string reason = ec.message();
    const std::error_condition cause = ec.default_error_condition();
    const int errorNumber = cause.category() == std::generic_category() ? cause.value() : EIO;
    std::filesystem::remove(PathFromUtf8(newPath), ec);
    return OutputFailed(xlsxPath, reason, errorNumber);
  }
  WorkbookOutcome out;
  out.offices = offices;
  return out;
}

}  // namespace mv
