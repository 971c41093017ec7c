// The progress record of a job: a small file beside the CSV output that says how far the job
// got, so that a job stopped in any way (Cancel, a signal, a crash, power loss, a site that went
// away) can go on from the city after the last one it finished.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/selection.h"
#include "text/sjis_text.h"

namespace mv {

struct JobProgressRecord {
  std::string selection;    // SelectionKey of the job's selection
  int nextArea = 0;         // index, in the job's list of selected areas, of the area to go on in
  int nextCity = 0;         // row of that area's city list to go on with
  long long csvLength = 0;  // the CSV's length at the end of the last finished city
  int offices = 0;          // office lines within those bytes
  SjisText lastCity;        // the area label of the last finished city; empty when none yet
  // The job's accounting up to the end of that city, carried on by a resumed job.
  int incompleteRecords = 0;
  int pagesRequested = 0;
  int pagesFetched = 0;
  int pagesFailed = 0;
  int retries = 0;
  int citiesOverFirstPage = 0;
  int officesNotRead = 0;
};

// "<csv>.miravel-resume".
std::string ProgressRecordPath(const std::string& csvPath);

// What tells one selection from another: the site, the mode (the prefecture, 0 for all) and
// the chosen prefectures or cities in list order.
std::string SelectionKey(const Selection& selection);

// The selection of `key`; nothing when the text is not a key SelectionKey writes.
std::optional<Selection> ParseSelectionKey(const std::string& key);

// Replaces the record of `csvPath` durably: the text goes to a new file, which is synced and
// renamed over the old record, and the folder is synced. False (errno set) when that failed;
// the previous record is then still whole.
bool WriteProgressRecord(const std::string& csvPath, const JobProgressRecord& record);

// The record of `csvPath`. Nothing when there is none; `unreadable` (when given) is set when a
// file is there but is not a record this program wrote.
std::optional<JobProgressRecord> ReadProgressRecord(const std::string& csvPath,
                                                    bool* unreadable = nullptr);

// Removes the record (and a new one left half-made by a crash).
void RemoveProgressRecord(const std::string& csvPath);

}  // namespace mv
