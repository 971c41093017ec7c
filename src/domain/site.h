// The two directory sites a job can read, and what tells them apart in every layer: the number
// the user, the command line and the files know a site by, and the brand messages and file names
// show. What differs in how a site is read lives with its reader (src/sites/site1, site2), the
// crawler that walks it (src/job) and its origin setting (src/settings).
#pragma once

#include <optional>

namespace mv {

enum class Site {
  kMiravel = 1,  // site 1
  kTesska = 2,   // site 2
};

// 1 or 2.
inline int SiteNumber(Site site) {
  return static_cast<int>(site);
}

// The site of number 1 or 2; nothing for any other number.
std::optional<Site> SiteOfNumber(int number);

// "Miravel" or "Tesska".
const char* SiteBrand(Site site);

}  // namespace mv
