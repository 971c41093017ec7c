/*
 * Writes a workbook job's workbook from its CSV journal, then removes the journal once the job
 * finished; EndJobJournal relies on WriteJobWorkbook having run first, since its workbookFailed
 * flag keeps the journal.
 */
#include "job/job_workbook.h"

#include "job/crawl_job.h"
#include "officefile/office_workbook.h"
#include "platform/durable_file.h"

namespace mv {

void WriteJobWorkbook(CrawlJob& job) {
  if (!job.WritesWorkbook() || !job.outputOpened)
    return;
  const WorkbookOutcome outcome = WriteOfficeWorkbook(job.CsvPath(), job.outputFile);
  if (outcome.kind == WorkbookOutcome::kWritten)
    return;
  job.workbookFailed = true;
  // A failure of the journal itself came first and is the one to report.
  if (job.outputError.empty()) {
    job.outputErrno = outcome.errorNumber;
    // A writer's own output failure keeps its message; any other failure is prefixed with the
    // target's name.
    job.outputError = outcome.kind == WorkbookOutcome::kOutputFailed
                          ? outcome.message
                          : "cannot write " + job.outputFile + ": " + outcome.message;
  }
  job.status = JobStatus::kOutputFailed;
}

void EndJobJournal(CrawlJob& job, bool finished) {
  if (finished && job.WritesWorkbook() && job.outputOpened && !job.workbookFailed)
    RemoveFileDurably(job.CsvPath());
}

}  // namespace mv
