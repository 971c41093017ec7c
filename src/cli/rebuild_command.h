// miravel-cli rebuild-cities: refills a site's city table from the site.
#pragma once

#include <string>

#include "platform/stop_flag.h"

namespace mv::cli {

// Runs the rebuild of site 1 or 2 against `dbPath`, printing progress per prefecture, a line
// for each page that could not be fetched and a summary on standard error. `pace` scales the
// waits before a retry; `caFile` is the extra CA file ("" = none); `stop` (set by SIGINT/SIGTERM)
// ends the run with the table unchanged. Returns the exit status.
int RunRebuildCities(int site, const std::string& dbPath, const std::string& site1Origin,
                     const std::string& site2Origin, const std::string& caFile, double pace,
                     const StopFlag& stop);

}  // namespace mv::cli
