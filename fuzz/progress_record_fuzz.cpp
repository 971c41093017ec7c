// The job's progress record as read back after a stop, a crash or a power loss: any file beside
// the CSV is either refused as unreadable or gives a record within its bounds, and that record
// written and read again is the same record.
#include <cstddef>
#include <fstream>
#include <string>

#include "fuzz_checks.h"
#include "officefile/resume_record.h"

namespace {

bool SameRecord(const mv::JobProgressRecord& a, const mv::JobProgressRecord& b) {
  return a.selection == b.selection && a.nextArea == b.nextArea && a.nextCity == b.nextCity &&
         a.csvLength == b.csvLength && a.offices == b.offices && a.lastCity == b.lastCity &&
         a.incompleteRecords == b.incompleteRecords && a.pagesRequested == b.pagesRequested &&
         a.pagesFetched == b.pagesFetched && a.pagesFailed == b.pagesFailed &&
         a.retries == b.retries && a.citiesOverFirstPage == b.citiesOverFirstPage &&
         a.officesNotRead == b.officesNotRead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mv;
  static const std::string csv = fuzz::PrivateFilePath("job.csv");
  {
    std::ofstream out(ProgressRecordPath(csv), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  bool unreadable = false;
  const std::optional<JobProgressRecord> record = ReadProgressRecord(csv, &unreadable);
  // A file that is there is a record or is said to be unreadable, never neither.
  FUZZ_CHECK(record.has_value() != unreadable);
  if (!record)
    return 0;

  // The figures a resumed job goes on from are never negative, and the selection is one line.
  const JobProgressRecord& r = *record;
  FUZZ_CHECK(r.nextArea >= 0 && r.nextCity >= 0 && r.csvLength >= 0 && r.offices >= 0);
  FUZZ_CHECK(r.incompleteRecords >= 0 && r.pagesRequested >= 0 && r.pagesFetched >= 0 &&
             r.pagesFailed >= 0 && r.retries >= 0 && r.citiesOverFirstPage >= 0 &&
             r.officesNotRead >= 0);
  FUZZ_CHECK(r.selection.find('\n') == std::string::npos);

  FUZZ_CHECK(WriteProgressRecord(csv, r));
  const std::optional<JobProgressRecord> again = ReadProgressRecord(csv, &unreadable);
  FUZZ_CHECK(again.has_value() && !unreadable);
  FUZZ_CHECK(SameRecord(*again, r));
  return 0;
}
