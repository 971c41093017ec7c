/*
 * Maps the numbers 1 and 2 to the two sites, and each site to its brand name.
 */
#include "domain/site.h"

namespace mv {

std::optional<Site> SiteOfNumber(int number) {
  if (number == 1)
    return Site::kMiravel;
  if (number == 2)
    return Site::kTesska;
  return std::nullopt;
}

const char* SiteBrand(Site site) {
  return site == Site::kTesska ? "Tesska" : "Miravel";
}

}  // namespace mv
