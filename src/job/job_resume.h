// Going on with a job that an earlier run left unfinished. The driver opens the output through
// OpenJobOutput, skips what the progress record says is done, records every finished city and
// ends with EndJobProgress; the programs ask FindUnfinishedJob before they start.
#pragma once

#include <cstddef>
#include <string>

namespace mv {

class CrawlJob;
struct Selection;

enum class UnfinishedJob {
  kNone,            // no record, or one whose CSV is gone or shorter than recorded
  kSameSelection,   // a job of this selection can go on
  kOtherSelection,  // the record is of another selection (or cannot be read)
};

UnfinishedJob FindUnfinishedJob(const std::string& csvPath, const Selection& selection);

// Opens job.outputFile. With job.resume and an unfinished job of the same selection, the file is
// cut back to the end of its last finished city and the job carries on its office count
// (job.resumedFrom is set); otherwise the file is created anew with the header line and a first
// progress record. False, with the output failure recorded, when the file cannot be opened.
bool OpenJobOutput(CrawlJob& job);

// Area `area` (an index into the job's selected areas) was finished before the job resumed.
bool AreaFinishedBefore(const CrawlJob& job, std::size_t area);

// The first row of area `area`'s city list still to crawl.
std::size_t FirstCityToCrawl(const CrawlJob& job, std::size_t area);

// Row `row` of area `area`'s city list (of `rows` rows) is finished: the CSV is synced, then the
// progress record is replaced by one that goes on after it.
void RecordFinishedCity(CrawlJob& job, std::size_t area, std::size_t row, std::size_t rows);

// At the end of the job: a job that finished (done, no data, output failure) or that wrote no
// office removes its record, so only the CSV is left; a stopped one (stop flag, unreachable site,
// an error) that wrote offices keeps it.
void EndJobProgress(CrawlJob& job);

}  // namespace mv
