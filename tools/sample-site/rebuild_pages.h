// The pages the city-table rebuild commands read: site 1's city dialog of a prefecture and site
// 2's area page of a prefecture, each listing the cities of that site's table with their office
// counts, one city per line as the rebuild reads them.
#pragma once

#include <string>

#include "sample-site/city_catalog.h"

namespace mv::sample {

// "/search/velkan/agent/area/dialog/syz?pref=NN": the city dialog of prefecture `prefecture`
// (the cities of T02_City with that AreaCode; none when there are none).
std::string Site1CityDialogPage(const CityCatalog& catalog, int prefecture);

// "/agency/<alpha>/area/": the area page of a prefecture (the cities of T03_City).
std::string Site2AreaPage(const CityCatalog& catalog, const Prefecture& prefecture);

}  // namespace mv::sample
