/*
 * Runs the compare command. It reads the area names from the database and both office files,
 * refuses a pair from different sites, compares them and writes the report. It then prints the
 * count for each kind of change and the cities only one file holds. Each failure prints one
 * "miravel-cli:" line on `err` and returns its own exit status before any later step. The report
 * is written only after both inputs have been read and found to be of one site.
 */
#include "cli/compare_command.h"

#include "areadb/area_db.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/text_output.h"
#include "cli/translation.h"
#include "job/comparison_area_names.h"
#include "officefile/comparison_report.h"
#include "officefile/office_comparison.h"

namespace mv::cli {

namespace {

// Prints why an input cannot be compared and sets `status` when it was refused.
bool InputRead(const OfficeListRead& read, const std::string& path, std::FILE* err, int& status) {
  // A file that cannot be opened gives kExitNoInput; a foreign, cut-short or unfinished file gives
  // kExitDataError.
  switch (read.kind) {
    case OfficeListRead::kRead:
      return true;
    case OfficeListRead::kCannotOpen:
      PrintText(err, "miravel-cli: %s\n",
                ReadFailureText(Fill(Tr("cannot read {1}"), {read.message}), path, read.errorNumber)
                    .c_str());
      status = kExitNoInput;
      return false;
    case OfficeListRead::kNotOurs:
      PrintText(
          err, "miravel-cli: %s\n",
          Fill(Tr("{1} (not a file written by miravel, or cut short)"), {read.message}).c_str());
      status = kExitDataError;
      return false;
    case OfficeListRead::kUnfinished:
      PrintText(err, "miravel-cli: %s\n",
                Fill(Tr("{1}: its job has not finished (a resume record lies beside it); finish "
                        "it with crawl --resume first"),
                     {path})
                    .c_str());
      status = kExitDataError;
      return false;
  }
  // Reached only when `read.kind` matches no case above; it counts as a refusal and leaves
  // `status` unchanged.
  return false;
}

}  // namespace

int RunCompareCommand(const std::string& olderPath, const std::string& newerPath,
                      const std::string& reportPath, const std::string& dbPath, std::FILE* out,
                      std::FILE* err) {
  AreaNames names;
  try {
    // The database is open only inside this block; the names are copied out, and the finder below
    // owns them.
    AreaDb db(dbPath);
    names = ReadAreaNames(db);
  } catch (const std::exception& e) {
    PrintText(err, "miravel-cli: %s\n", AreaDbFailureText(e, dbPath).c_str());
    return kExitNoInput;
  }
  const OfficeAreaFinder areas(std::move(names));

  int status = kExitDone;
  OfficeList older, newer;
  const OfficeListPairRead read = ReadOfficeListPair(olderPath, older, newerPath, newer);
  // The check short-circuits: the newer file's result is examined only when the older one was
  // read, so at most one refusal is printed.
  if (!InputRead(read.older, olderPath, err, status) ||
      !InputRead(read.newer, newerPath, err, status))
    return status;
  if (!SameSite(older, newer)) {
    PrintText(
        err, "miravel-cli: %s\n",
        Fill(Tr("{1} holds offices of site {2} and {3} of site {4}: only files of one "
                "site can be compared"),
             {olderPath, std::to_string(older.site()), newerPath, std::to_string(newer.site())})
            .c_str());
    return kExitDataError;
  }

  const OfficeComparison comparison = CompareOfficeLists(older, newer, areas);
  const ComparisonReportOutcome written =
      WriteComparisonReport(older, newer, comparison, areas, reportPath);
  if (!written.written) {
    PrintText(err, "miravel-cli: %s\n",
              WriteFailureText(written.message, reportPath, written.errorNumber).c_str());
    return kExitOutput;
  }

  // Turns a change kind's count into text for the message slots below.
  const auto count = [&comparison](OfficeChange change) {
    return std::to_string(comparison.Count(change));
  };
  PrintText(out, "%s\n", Fill(Tr("New: {1}"), {count(OfficeChange::kNew)}).c_str());
  PrintText(out, "%s\n", Fill(Tr("Gone: {1}"), {count(OfficeChange::kGone)}).c_str());
  PrintText(out, "%s\n", Fill(Tr("Changed: {1}"), {count(OfficeChange::kChanged)}).c_str());
  PrintText(out, "%s\n", Fill(Tr("Unchanged: {1}"), {count(OfficeChange::kSame)}).c_str());
  std::string olderOnly, newerOnly;
  for (const AreaCounts& a : comparison.areas) {
    // Area 0 is skipped, as are cities both files hold or neither holds. For example, a city with
    // 3 offices in the older file and 0 in the newer joins `olderOnly`.
    if (a.area == 0 || (a.olderOffices > 0) == (a.newerOffices > 0))
      continue;
    std::string& list = a.olderOffices > 0 ? olderOnly : newerOnly;
    // Names are joined with ", " and each is the prefecture followed by the city, as in "東京都千代田区,
    // 東京都港区".
    list += (list.empty() ? "" : ", ") + areas.PrefectureOf(a.area) + areas.CityOf(a.area);
  }
  if (!olderOnly.empty())
    PrintText(
        out, "%s\n",
        Fill(Tr("Cities only the older file holds (not compared): {1}"), {olderOnly}).c_str());
  if (!newerOnly.empty())
    PrintText(
        out, "%s\n",
        Fill(Tr("Cities only the newer file holds (not compared): {1}"), {newerOnly}).c_str());
  // Printed only when some office shares its identity with another of its own file.
  if (!comparison.duplicates.empty())
    PrintText(out, "%s\n",
              Fill(Tr("Offices sharing an identity with another of their file: {1} (paired in "
                      "file order; the workbook report's 概要 lists them)"),
                   {std::to_string(comparison.duplicates.size())})
                  .c_str());
  PrintText(out, "%s\n", Fill(Tr("Report written to {1}."), {reportPath}).c_str());
  return kExitDone;
}

}  // namespace mv::cli
