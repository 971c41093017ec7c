// Reading one office on behalf of a job: fetching its page into the job's page file, pausing,
// handing the page to the site's pure reader and writing the record it gives.
#pragma once

#include <string>

#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

class CrawlDriver;

// Fetches the office's detail page into the job's temporary page file, waits 300 ms, reads it and
// writes exactly one record, also when the page could not be fetched (an incomplete record).
// When the job is told to stop meanwhile, nothing is written and false returned: the office's
// city is unfinished, and a resumed job reads it again.
bool ParseSite1Detail(CrawlDriver& worker, const SjisText& officeCode);

// Reads the entry from the list page already in memory and writes exactly one record.
void ParseSite1ListEntry(CrawlDriver& worker, int firstLine, PageViews lines,
                         const std::string& url);

// Fetches the detail page of `officeKey` into the job's temporary page file, pauses, parses it
// and writes exactly one line for the office, also when the page could not be fetched (an
// incomplete record). When the job is told to stop meanwhile, nothing is written and false
// returned: the office's city is unfinished, and a resumed job reads it again.
bool ParseSite2Office(CrawlDriver& worker, const SjisText& officeKey);

}  // namespace mv
