// The job's office lines as they are written to its open output file.
#pragma once

#include "officefile/office_record.h"

namespace mv {

class CrawlJob;

// Appends the record's line to the job's output (OfficeSink::Append) and counts the office; when
// the write fails, records the failure on the job and asks it to stop.
void WriteOfficeRecord(CrawlJob& job, const OfficeRecord& record);

}  // namespace mv
