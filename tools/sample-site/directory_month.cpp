/*
 * Keeps the process-wide month in an atomic so that request handlers on other threads read whole
 * values, and applies the month-2 rules to a generated office list.
 */
#include "sample-site/directory_month.h"

#include <algorithm>
#include <atomic>

#include "sample-site/site1_pages.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

namespace {

std::atomic<int> gMonth{1};

}  // namespace

void SetDirectoryMonth(int month) {
  gMonth = month;
}

int DirectoryMonth() {
  return gMonth;
}

bool CityChangesLater(Site site, int firstMonthCount) {
  const int pageSize = site == Site::kSite1 ? kSite1PageLimit : kSite2PageSize;
  // The city changes only when its one extra office still fits on the first page: with a page size
  // of P, a city of P-1 offices changes and one of P does not.
  return firstMonthCount >= 1 && firstMonthCount + 1 <= pageSize;
}

bool OfficeLeavesLater(int seq) {
  return seq % 11 == 6;
}

bool OfficeChangesLater(const Office& office) {
  return office.seq % 7 == 3 && !office.tel.empty() && !OfficeLeavesLater(office.seq) &&
         !(office.site == Site::kSite2 && office.look2.deleted);
}

void ApplyDirectoryMonth(Site site, int firstMonthCount, std::vector<Office>& offices) {
  const bool later = DirectoryMonth() == 2 && CityChangesLater(site, firstMonthCount);
  if (!later) {
    offices.resize(
        std::min<std::size_t>(offices.size(), static_cast<std::size_t>(firstMonthCount)));
    return;
  }
  for (Office& o : offices) {
    if (OfficeChangesLater(o)) {
      // Choosing 8888 when the number already ends in 7777 makes the new number always differ from
      // the old one.
      const std::string digits = o.tel.substr(o.tel.size() - 4) == "7777" ? "8888" : "7777";
      o.tel = o.tel.substr(0, o.tel.size() - 4) + digits;
    }
  }
  std::erase_if(offices, [firstMonthCount](const Office& o) {
    // Only month-1 offices can leave. With five month-1 offices, the new office is number 6, which
    // matches the leaving rule but stays.
    return o.seq <= firstMonthCount && OfficeLeavesLater(o.seq);
  });
}

}  // namespace mv::sample
