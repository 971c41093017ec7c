// The state of one job: what the user selected, the job variables the driver and the crawlers
// share, and the outcome. Each Start creates a new job object, so a worker that is still
// finishing an old job never touches the state of a newer one.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/selection.h"
#include "net/fetch_retry.h"
#include "officefile/office_sink.h"
#include "officefile/resume_record.h"
#include "platform/stop_flag.h"
#include "text/sjis_text.h"

namespace mv {

// How far a job got, as the completion path reads it.
enum class JobStatus {
  kNothingWritten = 0,  // no office line written
  kOfficesWritten = 1,  // at least one office line written
  kOutputFailed = 3,    // the CSV file could not be created or written
  kUnreachable = 9,     // no page could be fetched, or too many in a row
};

class CrawlJob {
 public:
  // --- set up by whoever starts the job ---
  Selection selection;
  std::string outputFile;   // path of the output file: a CSV, or a workbook (".xlsx")
  std::string pageFile;     // full path of the temporary page file
  std::string site1Origin;  // "scheme://host[:port]", empty when not configured
  std::string site2Origin;
  std::string caFile;  // an extra CA file for TLS (UTF-8 path); empty = none
  double pace = 1.0;   // factor applied to every pause (0 = no pauses)
  long connectTimeoutMs = 15000;
  long stallTimeoutMs = 30000;
  bool allPages = false;  // read the result pages after the first as well

  // --- read by the window while the job runs ---
  JobStatus status = JobStatus::kNothingWritten;
  std::atomic<bool> running{false};

  // --- where the driver and the crawlers stand ---
  OfficeSink output;                      // the CSV the office lines go to, while the job runs
  int areaCount = 0;                      // areas of the crawl plan
  std::vector<SjisText> prefectureNames;  // the area database's prefecture names, 1..47
  SjisText areaKey;                // the current area: a prefecture's number or a city's name
  std::vector<SjisText> cityRows;  // the current area's cities, as "code,name"
  int cityRow = 0;                 // the row of cityRows being crawled
  SjisText prefectureAlpha;        // site 2: the current prefecture's name in its URLs
  SjisText cityLabel;              // "prefecture - city", as the status line shows it
  int officesHandled = 0;          // the current city's offices handled so far
  int officesReported = 0;         // the current city's offices according to its list page

  // --- bookkeeping of this implementation ---
  StopFlag stopRequested;           // the worker's stop flag (Terminate / Terminated)
  FetchSession* session = nullptr;  // the job's connections, while Execute runs
  int officesWritten = 0;

  // --- accounting: read by the completion path ---
  int pagesRequested = 0;         // pages asked for, each once whatever its number of attempts
  int pagesFetched = 0;           // pages that arrived
  int pagesFailed = 0;            // pages that could not be fetched after all their attempts
  int retries = 0;                // requests repeated after a failure that may pass
  int incompleteRecords = 0;      // office lines with code and URL only: the detail page failed
  int citiesOverFirstPage = 0;    // cities reporting more offices than the job read of them
  int officesNotRead = 0;         // the offices of those cities the job did not read
  int listedOnFirstPage = 0;      // the current city's entries on its first list page
  bool listPageFailed = false;    // the current city's list page could not be fetched
  bool nextPageLinked = false;    // site 2: the current city's first list page links a next one
  int failedInARow = 0;           // pages failed one after another since the last that arrived
  bool endedUnreachable = false;  // the job ended early: too many pages in a row failed
  FetchResult lastFailure;        // the last page that failed after all its attempts
  std::string outputError;        // why the CSV or workbook could not be created or written
  int outputErrno = 0;            // the system's error number behind outputError
  std::string errorMessage;       // an error that escaped the crawl

  // --- resuming (job_resume.h) ---
  bool resume = false;  // go on with outputFile's unfinished job of this selection, if any
  std::optional<JobProgressRecord> resumedFrom;  // the record the job went on from
  JobProgressRecord progress;                    // the record last written
  bool keepsProgress = false;   // the output is a file that has a progress record beside it
  bool outputOpened = false;    // the CSV (or the workbook's journal) was opened
  bool workbookFailed = false;  // the workbook could not be written from the journal

  // A workbook target: the job's lines go to a CSV journal beside it, and the workbook is
  // written from the journal when the job ends.
  bool WritesWorkbook() const;
  // The CSV the job writes its lines to: outputFile itself, or a workbook's journal.
  std::string CsvPath() const;

  // The CSV could not be created or written: keeps the first cause, marks the outcome and stops
  // the job.
  void OutputFailed(const std::string& what);

  // The fetch settings of this job: the site-1 host for the Referer line, the stop flag, the
  // time-outs, the extra CA file and the job's connections.
  FetchSettings Fetch() const;

  // Notes a city's first list page: `reported` offices according to the page, `listed` entries on
  // it. When only the first list page is read, the difference is not read.
  void NoteFirstListPage(int reported, int listed);

  // The job ended as unreachable without any page arriving in this run, after a failure that
  // says the origin itself may be wrong (nothing listens there, its host name is unknown, TLS
  // cannot be spoken with it) rather than that the site is busy: the user is pointed at the
  // site's origin setting instead of being told to try again later.
  bool OriginSeemsWrong() const;

  // The job ended as unreachable after a failure at the proxy (refused, not found, asking for a
  // password): the user is pointed at the proxy setting, whose proxy the failure names.
  bool ProxySeemsWrong() const;

  // Notes a city whose later list pages were walked too: `reported` offices according to its
  // first page, `read` of them handled over all its pages. What is still missing is not read.
  void NoteCityPagesRead(int reported, int read);
};

// What a job is started with: the window gathers it from its controls and settings, the command
// line from its flags and settings, and NewCrawlJob makes the job of it for both.
struct JobInputs {
  Selection selection;
  std::string outputFile;   // the CSV or workbook to write
  std::string pageFile;     // full path of the temporary page file
  std::string site1Origin;  // "scheme://host[:port]", empty when not configured
  std::string site2Origin;
  std::string caFile;     // an extra CA file for TLS (UTF-8 path); empty = none
  double pace = 1.0;      // factor applied to every pause (0 = no pauses)
  bool allPages = false;  // site 1: read the result pages after the first as well
  bool resume = false;    // go on with the output's unfinished job of this selection, if any
};

// A new job of `inputs`.
std::shared_ptr<CrawlJob> NewCrawlJob(JobInputs inputs);

}  // namespace mv
