#include "sample-site/expected_changes.h"

#include <algorithm>

#include "sample-site/directory_month.h"
#include "sample-site/office_generator.h"
#include "sample-site/site1_pages.h"
#include "sample-site/site2_pages.h"

namespace mv::sample {

ExpectedChanges PredictChanges(const CityCatalog& catalog, Site site,
                               const std::vector<City>& cities, bool allPages,
                               Site2NextLink site2Next) {
  ExpectedChanges out;
  const int month = DirectoryMonth();
  SetDirectoryMonth(1);
  for (const City& city : cities) {
    // The city as the crawl asks for it (site 2 under its prefecture's path segment).
    const Prefecture* prefecture = catalog.PrefectureByCode(city.prefecture);
    if (prefecture && site == Site::kSite2)
      prefecture = catalog.PrefectureByAlpha(prefecture->alpha);
    const City* listed =
        prefecture ? catalog.CityByCode(site, prefecture->code, city.code) : nullptr;
    if (!listed)
      continue;
    const std::vector<Office> offices = GenerateOffices(site, *prefecture, *listed);
    const int first = static_cast<int>(offices.size());
    if (!CityChangesLater(site, first)) {
      // Site 2's later pages are read where its pages link them.
      const int readable =
          site == Site::kSite1
              ? (allPages ? kSite1MaxPages : 1) * kSite1PageLimit
              : (allPages && Site2NextLinkLeadsOn(site2Next) ? first : kSite2PageSize);
      out.unchanged += std::min(first, readable);
      continue;
    }
    // A city whose month-1 lines all lack an address (site 2's deleted offices) is not held by
    // the older file as far as the comparison can tell: its new office is not compared.
    const bool olderHoldsCity = std::any_of(offices.begin(), offices.end(), [](const Office& o) {
      return !(o.site == Site::kSite2 && o.look2.deleted);
    });
    out.added += olderHoldsCity;
    for (const Office& o : offices) {
      if (OfficeLeavesLater(o.seq)) {
        ++out.gone;
      } else if (OfficeChangesLater(o)) {
        ++out.changed;
      } else {
        ++out.unchanged;
      }
    }
  }
  SetDirectoryMonth(month);
  return out;
}

std::string FormatChanges(const ExpectedChanges& c) {
  return "New: " + std::to_string(c.added) + "\nGone: " + std::to_string(c.gone) +
         "\nChanged: " + std::to_string(c.changed) + "\nUnchanged: " + std::to_string(c.unchanged) +
         "\n";
}

}  // namespace mv::sample
