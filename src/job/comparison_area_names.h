// The names a comparison sorts offices into areas by: every prefecture and municipality of both
// sites' city tables, as the area database holds them.
#pragma once

#include "officefile/office_area.h"

namespace mv {

class AreaDb;

// Every prefecture name (prefecture 1 first) and, per prefecture, the municipality names of
// site 1's table and then site 2's, in UTF-8.
AreaNames ReadAreaNames(AreaDb& db);

}  // namespace mv
