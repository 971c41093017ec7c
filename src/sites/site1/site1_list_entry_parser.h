// One office of site 1 read from its entry on the result list, for entries without a working
// link to a detail page.
#pragma once

#include <atomic>
#include <string>

#include "officefile/office_record.h"
#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

// Reads the entry that starts at line `firstLine` (its "search-result-box" line) up to the next
// entry, the list's footer or the end of the page: the company name and the labelled fields.
// Column 1 is "－" (such an office has no code) and column 17 is `url`. The walk ends early,
// with what has been read so far, when `stop` (may be null) is set.
OfficeRecord ParseSite1ListEntryLines(PageViews lines, int firstLine, const std::string& url,
                                      const std::atomic<bool>* stop);

}  // namespace mv
