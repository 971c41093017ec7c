// miravel-cli rebuild-cities: refills a site's city table from the site.
#pragma once

#include <string>

namespace mv::cli {

// Runs the rebuild of site 1 or 2 against `dbPath`, printing progress per prefecture and a
// summary on standard error. Returns the exit status.
int RunRebuildCities(int site, const std::string& dbPath, const std::string& site1Origin,
                     const std::string& site2Origin);

}  // namespace mv::cli
