/*
 * Runs the city-table rebuild of one site and turns its outcome into an exit status. A private
 * temporary folder holds the page file. The settings carry the origins, the pace, the CA file and
 * the stop flag to RebuildCities, and two callbacks print progress and each failed page. After the
 * run, a summary of rows, failed prefectures and retries is printed. Interruption, an unchanged
 * table and failed prefectures are then checked in that order.
 */
#include "cli/rebuild_command.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "areadb/area_db.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/job_report.h"
#include "cli/text_output.h"
#include "cli/translation.h"
#include "job/city_table_update.h"
#include "platform/private_temp_dir.h"

namespace mv::cli {

int RunRebuildCities(int site, const std::string& dbPath, const std::string& site1Origin,
                     const std::string& site2Origin, const std::string& caFile, double pace,
                     const StopFlag& stop) {
  // An empty path means the folder could not be made, and the run ends before touching the
  // database.
  PrivateTempDir tmp;
  if (tmp.path().empty()) {
    PrintText(stderr, "miravel-cli: %s\n", Tr("cannot create a temporary folder"));
    return kExitOutput;
  }
  RebuildSettings settings;
  settings.site1Origin = site1Origin;
  settings.site2Origin = site2Origin;
  settings.pageFile = tmp.path() + "/tmp.dat";
  settings.pace = pace;
  // RebuildCities sees `stop` through this pointer, so the flag must outlive the call.
  settings.fetch.cancel = &stop;
  settings.fetch.caFile = caFile;
  settings.onPageFailed = [](const std::string& url, const FetchResult& last, int attempts) {
    PrintText(stderr, "%s\n", FailureLine(url, last, attempts).c_str());
    // Flushed at once, so each failure line appears while the run goes on.
    std::fflush(stderr);
  };

  RebuildSummary summary;
  // The try covers opening the database and the whole rebuild. Any std::exception from either is
  // reported as an area database failure with kExitNoInput.
  try {
    AreaDb db(dbPath);
    // A site number other than 1 or 2 falls back to Site::kMiravel.
    const Site which = SiteOfNumber(site).value_or(Site::kMiravel);
    const auto progress = [which](int current, int total) {
      PrintText(stderr, "%s\n", SjisToUtf8(RebuildStatus(which, current, total)).c_str());
      std::fflush(stderr);
    };
    summary = RebuildCities(which, db, settings, progress);
  } catch (const std::exception& e) {
    PrintText(stderr, "miravel-cli: %s\n", AreaDbFailureText(e, dbPath).c_str());
    return kExitNoInput;
  }

  // Site 1 names T02_City; any other number names T03_City.
  const char* table = site == 1 ? "T02_City" : "T03_City";
  PrintText(
      stderr, "%s\n",
      Fill(Tr("{1}: {2} rows in {3} prefectures"),
           {table, std::to_string(summary.RowsAdded()), std::to_string(summary.prefectures.size())})
          .c_str());
  // Built as "13:52 14:failed": the area code, then the rows added or the word for failed.
  std::string perPrefecture;
  for (const RebuildPrefecture& p : summary.prefectures) {
    if (!perPrefecture.empty())
      perPrefecture += " ";
    perPrefecture += std::to_string(p.areaCode) + ":" +
                     (p.fetched ? std::to_string(p.rowsAdded) : std::string(Tr("failed")));
  }
  PrintText(stderr, "%s\n", Fill(Tr("rows per prefecture: {1}"), {perPrefecture}).c_str());
  const std::vector<int> failed = summary.FailedAreaCodes();
  if (!failed.empty()) {
    std::string list;
    for (int code : failed)
      list += (list.empty() ? "" : ",") + std::to_string(code);
    PrintText(stderr, "%s\n",
              Fill(Tr("prefectures that could not be fetched: {1}"), {list}).c_str());
  }
  PrintText(stderr, "%s\n", Fill(Tr("retries: {1}"), {std::to_string(summary.retries)}).c_str());
  // Checked before `changed`, so a stopped run exits with kExitInterrupted even when nothing
  // changed. The Done line is printed only when neither case holds.
  if (summary.stopped) {
    PrintText(stderr, "%s\n", Fill(Tr("Interrupted: {1} is unchanged."), {table}).c_str());
    return kExitInterrupted;
  }
  if (!summary.changed) {
    PrintText(stderr, "%s\n",
              Fill(Tr("The site could not be reached: {1} is unchanged."), {table}).c_str());
    return kExitUnreachable;
  }
  PrintText(stderr, "%s\n", Tr("Done."));
  return failed.empty() ? kExitDone : kExitIncomplete;
}

}  // namespace mv::cli
