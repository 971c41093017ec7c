// One office of site 1 read from its detail page.
#pragma once

#include <atomic>
#include <string>

#include "officefile/office_record.h"
#include "text/page_file.h"
#include "text/sjis_text.h"

namespace mv {

// origin + "/search/velkan/agent/" + office code (no trailing slash).
std::string Site1DetailUrl(const std::string& origin, const SjisText& officeCode);

// Reads the lines of an office's detail page into a record: the introduction, the services, the
// labelled fields up to "主な取扱物件" and the office's own web site; column 1 is the office code
// and column 17 the detail URL. The walk ends early, with what has been read so far, when `stop`
// (may be null) is set.
OfficeRecord ParseSite1DetailLines(PageViews lines, const SjisText& officeCode,
                                   const std::string& detailUrl, const std::atomic<bool>* stop);

}  // namespace mv
