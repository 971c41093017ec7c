// A job whose target is a workbook: while it runs, its lines go to a CSV journal beside the
// target (the progress record and a resume work on the journal as on any CSV); when it ends,
// the workbook is written from the journal.
#pragma once

#include <string>

#include "officefile/office_workbook.h"  // WorkbookJournalPath, the journal's name

namespace mv {

class CrawlJob;

// At the end of a workbook job whose journal was opened, however the job ended: the workbook
// of every line in the journal. A workbook that cannot be written is an output failure of the
// job (the journal and the progress record then stay, so nothing collected is lost).
void WriteJobWorkbook(CrawlJob& job);

// After the progress record's end (EndJobProgress): a finished workbook job whose workbook is in
// place leaves only the workbook; the journal of a stopped one stays for a resume.
void EndJobJournal(CrawlJob& job, bool finished);

}  // namespace mv
