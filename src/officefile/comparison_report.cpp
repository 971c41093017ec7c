/*
 * Chooses the report's form from the path and writes it under a temporary name beside the target.
 * WriteComparisonReport fills that file through the CSV or workbook writer, forces it to disk,
 * then renames it over the target. On any failure it removes the temporary file and returns a
 * Failed outcome with the system's error number. The naming helpers here are shared by both
 * writers.
 */
#include "officefile/comparison_report.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "officefile/comparison_csv.h"
#include "officefile/comparison_workbook.h"
#include "officefile/office_workbook.h"
#include "platform/durable_file.h"
#include "platform/file_path.h"
#include "platform/open_file.h"

namespace mv {

namespace {

ComparisonReportOutcome Failed(const std::string& path, int errorNumber,
                               const std::string& reason) {
  ComparisonReportOutcome out;
  out.written = false;
  // Zero means no cause was found; EIO is used then, so a failed outcome always carries a nonzero
  // number. The message names the target path, not the temporary one.
  out.errorNumber = errorNumber ? errorNumber : EIO;
  out.message = "cannot write " + path + ": " + reason;
  return out;
}

}  // namespace

const char* OfficeChangeName(OfficeChange change) {
  switch (change) {
    case OfficeChange::kNew:
      return "新規";
    case OfficeChange::kGone:
      return "掲載終了";
    case OfficeChange::kChanged:
      return "変更";
    case OfficeChange::kSame:
      return "変更なし";
  }
  return "";
}

// Bit c stands for column c. For example, columns = 5 sets bits 0 and 2, giving label 0、label 2.
std::string ChangedColumnNames(std::uint32_t columns) {
  static const auto labels = WorkbookColumnLabels();
  std::string names;
  for (int c = 0; c < kOfficeColumnCount; ++c) {
    if (columns & (1u << c)) {
      if (!names.empty())
        names += "、";
      names += labels[static_cast<std::size_t>(c)];
    }
  }
  return names;
}

bool IsReportCsvPath(const std::string& path) {
  if (path.size() < 4)
    return false;
  // Only ASCII letters are lowered, so "Report.CSV" matches. A path under four bytes never does.
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext)
    c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext == ".csv";
}

ComparisonReportOutcome WriteComparisonReport(const OfficeList& older, const OfficeList& newer,
                                              const OfficeComparison& comparison,
                                              const OfficeAreaFinder& areas,
                                              const std::string& path) {
  const std::string newPath = path + ".miravel-new";
  std::error_code ec;
  // A leftover temporary file is removed first; any error from that is ignored.
  std::filesystem::remove(PathFromUtf8(newPath), ec);
  // The file is made here first, so that a folder that is missing or cannot be written is told
  // with the system's reason alone.
  errno = 0;
  std::FILE* file = OpenFileUtf8(newPath, "wb");
  if (!file)
    return Failed(path, errno, std::strerror(errno ? errno : EIO));
  std::string reason;
  bool written;
  if (IsWorkbookPath(path)) {
    // The library writes newPath itself when the workbook closes, so this handle served only to
    // show that the file can be made.
    std::fclose(file);
    file = nullptr;
    written = WriteComparisonWorkbook(older, newer, comparison, areas, newPath, reason);
  } else {
    written = WriteComparisonCsv(older, newer, comparison, file, reason);
  }
  int errorNumber = errno;
  if (written) {
    // On the disk before it replaces anything.
    errno = 0;
    if (!file)
      file = OpenFileUtf8(newPath, "r+b");
    written = file && std::fflush(file) == 0 && SyncFileToDisk(file);
    errorNumber = errno;
    if (!written)
      reason = std::strerror(errorNumber ? errorNumber : EIO);
  }
  // A close failure is reported only when nothing failed before, so the first reason is kept.
  if (file && std::fclose(file) != 0 && written) {
    written = false;
    errorNumber = errno;
    reason = std::strerror(errorNumber ? errorNumber : EIO);
  }
  if (written) {
    std::filesystem::rename(PathFromUtf8(newPath), PathFromUtf8(path), ec);
    if (ec) {
      written = false;
      reason = ec.message();
      const std::error_condition cause = ec.default_error_condition();
      // Only a generic-category error maps to an errno value; any other category gives EIO.
      errorNumber = cause.category() == std::generic_category() ? cause.value() : EIO;
    }
  }
  if (!written) {
    std::filesystem::remove(PathFromUtf8(newPath), ec);
    return Failed(path, errorNumber, reason);
  }
  return {};
}

}  // namespace mv
