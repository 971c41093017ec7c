// One office of site 1 read from its detail page.
#pragma once

#include <atomic>
#include <string>

#include "crawl/office_record.h"
#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

class TMyThread;

// origin + "/search/velkan/agent/" + office code (no trailing slash).
std::string Site1DetailUrl(const std::string& origin, const SjisText& officeCode);

// Reads the lines of an office's detail page into a record: the introduction, the services, the
// labelled fields up to "主な取扱物件" and the office's own web site; column 1 is the office code
// and column 17 the detail URL. The walk ends early, with what has been read so far, when `stop`
// (may be null) is set.
OfficeRecord ParseSite1DetailLines(PageViews lines, const SjisText& officeCode,
                                   const std::string& detailUrl, const std::atomic<bool>* stop);

// Fetches the office's detail page into the job's temporary page file, waits 300 ms, reads it and
// writes exactly one record, also when the page could not be fetched (an incomplete record).
// When the job is told to stop meanwhile, nothing is written and false returned: the office's
// city is unfinished, and a resumed job reads it again.
bool ParseSite1Detail(TMyThread& worker, const SjisText& officeCode);

}  // namespace mv
