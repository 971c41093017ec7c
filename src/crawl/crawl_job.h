// The state of one job: what the user selected, the job variables the driver and the crawlers
// share, and the outcome. Each Start creates a new job object, so a worker that is still
// finishing an old job never touches the state of a newer one.
#pragma once

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/download_page.h"
#include "common/sjis_text.h"
#include "crawl/job_progress_record.h"

namespace mv {

// FGetStatus values: the job's outcome as the completion path reads it.
inline constexpr int kGetStatusNone = 0;          // no office line written
inline constexpr int kGetStatusData = 1;          // at least one office line written
inline constexpr int kGetStatusOutputFailed = 3;  // the CSV file could not be created or written
inline constexpr int kGetStatusUnreachable = 9;   // pages were requested, none could be fetched

// The selection controls as they stood when the job started (they stay disabled for the whole
// job, so this is the selection the job runs on).
struct JobSelection {
  // cmbArea's item index: 0 = all prefectures, 1..47 = the cities of that prefecture.
  int cmbAreaIndex = 0;
  // cmbArea's item texts (Shift-JIS), item 0 being "（全都道府県）".
  std::vector<SjisText> cmbAreaItems;
  // clstArea's rows (Shift-JIS) and their ticks.
  std::vector<SjisText> clstAreaItems;
  std::vector<bool> clstAreaChecked;
  // rdSelCtgr1 checked: site 1; otherwise site 2.
  bool rdSelCtgr1 = true;
};

class CrawlJob {
 public:
  // --- set up by whoever starts the job ---
  JobSelection selection;
  std::string FSaveFile;    // path of the CSV output file
  std::string gTmpFile;     // full path of the temporary page file
  std::string site1Origin;  // "scheme://host[:port]", empty when not configured
  std::string site2Origin;
  double pace = 1.0;  // factor applied to every pause (0 = no pauses)
  long connectTimeoutMs = 15000;
  long stallTimeoutMs = 30000;

  // --- job fields shared with the window ---
  int FGetStatus = kGetStatusNone;
  std::atomic<bool> FRunning{false};

  // --- job variables of the driver and the crawlers ---
  std::FILE* gOutFile = nullptr;
  int gAreaCount = 0;
  SjisText gAreaCode;
  std::vector<SjisText> gCityList;
  int gCityIndex = 0;
  SjisText gAreaAlpha;
  SjisText gAreaLabel;
  int gGetCount = 0;
  int gHitCount = 0;

  // --- bookkeeping of this implementation ---
  std::atomic<bool> stopRequested{false};  // the worker's stop flag (Terminate / Terminated)
  int pagesRequested = 0;                  // fetches attempted
  int pagesFetched = 0;                    // fetches that delivered a page
  int officesWritten = 0;
  std::string outputError;   // why the CSV could not be created or written
  std::string errorMessage;  // an error that escaped the crawl

  // --- resuming (job_resume.h) ---
  bool resume = false;  // go on with FSaveFile's unfinished job of this selection, if any
  std::optional<JobProgressRecord> resumedFrom;  // the record the job went on from
  JobProgressRecord progress;                    // the record last written
  bool keepsProgress = false;  // the output is a file that has a progress record beside it

  // The CSV could not be created or written: keeps the first cause, marks the outcome and stops
  // the job.
  void OutputFailed(const std::string& what);

  // The fetch settings of this job: the site-1 host for the Referer line, the stop flag and the
  // time-outs.
  FetchSettings Fetch() const;
};

}  // namespace mv
