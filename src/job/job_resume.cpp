#include "job/job_resume.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "job/crawl_job.h"
#include "job/job_workbook.h"
#include "officefile/office_record.h"
#include "officefile/office_workbook.h"
#include "platform/file_path.h"

namespace mv {

namespace {

// The job's figures that a record keeps and a resumed job carries on.
struct CarriedCount {
  int JobProgressRecord::*saved;
  int CrawlJob::*job;
};
constexpr CarriedCount kCarried[] = {
    {&JobProgressRecord::offices, &CrawlJob::officesWritten},
    {&JobProgressRecord::incompleteRecords, &CrawlJob::incompleteRecords},
    {&JobProgressRecord::pagesRequested, &CrawlJob::pagesRequested},
    {&JobProgressRecord::pagesFetched, &CrawlJob::pagesFetched},
    {&JobProgressRecord::pagesFailed, &CrawlJob::pagesFailed},
    {&JobProgressRecord::retries, &CrawlJob::retries},
    {&JobProgressRecord::citiesOverFirstPage, &CrawlJob::citiesOverFirstPage},
    {&JobProgressRecord::officesNotRead, &CrawlJob::officesNotRead},
};

// The record of the output `target` when it belongs to `selection` and its CSV (the target, or a
// workbook's journal) still holds every byte it counts.
std::optional<JobProgressRecord> ResumableRecord(const std::string& target,
                                                 const Selection& selection, UnfinishedJob& found) {
  bool unreadable = false;
  std::optional<JobProgressRecord> record = ReadProgressRecord(target, &unreadable);
  found = unreadable ? UnfinishedJob::kOtherSelection : UnfinishedJob::kNone;
  if (!record)
    return std::nullopt;
  if (record->selection != SelectionKey(selection)) {
    found = UnfinishedJob::kOtherSelection;
    return std::nullopt;
  }
  std::error_code ec;
  const std::filesystem::path csv =
      PathFromUtf8(IsWorkbookPath(target) ? WorkbookJournalPath(target) : target);
  if (!std::filesystem::is_regular_file(csv, ec) ||
      std::filesystem::file_size(csv, ec) < static_cast<std::uintmax_t>(record->csvLength) || ec) {
    return std::nullopt;  // the file the record speaks of is gone
  }
  found = UnfinishedJob::kSameSelection;
  return record;
}

bool OpenResumed(CrawlJob& job, const JobProgressRecord& record) {
  if (!job.output.Reopen(job.CsvPath())) {
    job.OutputFailed("cannot open " + job.CsvPath());
    return false;
  }
  job.outputOpened = true;
  // Whatever follows the last finished city (the lines of a city cut short) is taken back.
  if (!job.output.CutBackTo(record.csvLength)) {
    job.OutputFailed("cannot write " + job.outputFile);
    return true;
  }
  job.resumedFrom = record;
  job.progress = record;
  job.keepsProgress = true;
  for (const CarriedCount& c : kCarried)
    job.*c.job = record.*c.saved;
  job.status = record.offices > 0 ? JobStatus::kOfficesWritten : JobStatus::kNothingWritten;
  return true;
}

bool OpenNew(CrawlJob& job) {
  // A record left by an earlier job on this file would speak of bytes this job overwrites.
  RemoveProgressRecord(job.outputFile);
  if (!job.output.Create(job.CsvPath())) {
    job.OutputFailed("cannot create " + job.CsvPath());
    return false;
  }
  job.outputOpened = true;
  if (!job.output.WriteHeader()) {
    job.OutputFailed("cannot write " + job.outputFile);
    return true;
  }
  job.keepsProgress = job.output.IsPlainFile();
  if (job.keepsProgress) {
    job.output.Sync();  // the header is on the disk before a record counts it
    job.progress = JobProgressRecord{};
    job.progress.selection = SelectionKey(job.selection);
    job.progress.csvLength = static_cast<long long>(CsvHeaderLine().size() + 2);  // and CR LF
    WriteProgressRecord(job.outputFile, job.progress);
  }
  return true;
}

}  // namespace

UnfinishedJob FindUnfinishedJob(const std::string& csvPath, const Selection& selection) {
  UnfinishedJob found = UnfinishedJob::kNone;
  ResumableRecord(csvPath, selection, found);
  return found;
}

bool OpenJobOutput(CrawlJob& job) {
  job.resumedFrom.reset();
  job.keepsProgress = false;
  job.outputOpened = false;
  job.workbookFailed = false;
  if (job.resume) {
    UnfinishedJob found = UnfinishedJob::kNone;
    if (const auto record = ResumableRecord(job.outputFile, job.selection, found))
      return OpenResumed(job, *record);
  }
  return OpenNew(job);
}

bool AreaFinishedBefore(const CrawlJob& job, std::size_t area) {
  return job.resumedFrom && area < static_cast<std::size_t>(job.resumedFrom->nextArea);
}

std::size_t FirstCityToCrawl(const CrawlJob& job, std::size_t area) {
  return job.resumedFrom && area == static_cast<std::size_t>(job.resumedFrom->nextArea)
             ? static_cast<std::size_t>(job.resumedFrom->nextCity)
             : 0;
}

void RecordFinishedCity(CrawlJob& job, std::size_t area, std::size_t row, std::size_t rows) {
  if (!job.keepsProgress || !job.output.IsOpen() || job.status == JobStatus::kOutputFailed)
    return;
  // A city that ended while pages were failing one after another is not taken for finished
  // yet: when the failures go on until the job ends as unreachable, a resume redoes it instead
  // of keeping its incomplete lines; when a page arrives again, the next record covers it.
  if (job.failedInARow > 0)
    return;
  // The city's lines must be on the disk before a record that counts them.
  if (!job.output.Sync() && (errno == EIO || errno == ENOSPC)) {
    job.OutputFailed("cannot write " + job.outputFile);
    return;
  }
  const long length = job.output.Length();
  if (length < 0)
    return;
  const bool areaDone = row + 1 >= rows;
  job.progress.nextArea = static_cast<int>(areaDone ? area + 1 : area);
  job.progress.nextCity = static_cast<int>(areaDone ? 0 : row + 1);
  job.progress.csvLength = length;
  job.progress.lastCity = job.cityLabel;
  for (const CarriedCount& c : kCarried)
    job.progress.*c.saved = job.*c.job;
  // A record that cannot be written leaves the previous one, which is still true: a resume
  // then redoes a few more cities.
  WriteProgressRecord(job.outputFile, job.progress);
}

void EndJobProgress(CrawlJob& job) {
  // A workbook that could not be written keeps the journal and its record: a resume, which has
  // no city left to crawl, then writes it.
  // A job that ended before writing any office (a mistyped origin, a stop at the first city)
  // leaves nothing worth going on with: the next run simply starts.
  const bool nothingWritten = job.officesWritten == 0;
  const bool finished =
      !job.workbookFailed && (job.status == JobStatus::kOutputFailed || nothingWritten ||
                              (!job.stopRequested.IsSet() && job.errorMessage.empty() &&
                               job.status != JobStatus::kUnreachable));
  if (finished && job.keepsProgress)
    RemoveProgressRecord(job.outputFile);
  EndJobJournal(job, finished);
}

}  // namespace mv
