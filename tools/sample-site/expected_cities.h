// The city table a rebuild command must store when it reads the sample directory's pages.
#pragma once

#include <string>
#include <vector>

#include "sample-site/city_catalog.h"

namespace mv::sample {

struct RebuiltCity {
  int areaCode = 0;  // the prefecture number the rebuild stores the row under
  std::string code;
  std::string name;  // UTF-8
};

// Site 1: prefectures 1 to 47, each with the cities its dialog page lists. Site 2: the
// prefectures of T01_AREA in AreaCode order, numbered by their position from 1, each with the
// cities its area page lists. Names as the rebuild takes them: trimmed, cut before an ASCII "(".
std::vector<RebuiltCity> ExpectedRebuild(const CityCatalog& catalog, Site site);

// One line per city: prefecture number, city code and name separated by tabs, each line ended by
// "\n".
std::string FormatCityLines(const std::vector<RebuiltCity>& cities);

}  // namespace mv::sample
