// Site 2's page of a prefecture's cities, read for the city-table update: its address and the
// city entries it lists. Pure functions of the page's lines (UTF-8 as loaded).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sites/city_line.h"

namespace mv {

// The site-2 origin + "/agency/" + alpha + "/area/"; alpha goes in unchanged.
std::string Site2AreaPageUrl(const std::string& site2Origin, std::string_view areaAlpha);

// A city line: the trimmed line starts with "<in" and the line as loaded contains
// "p_shozaichi_cd" (searched as Shift-JIS text: never found on the second byte of a pair).
bool IsSite2CityLine(std::string_view line);

// The code of a city line as loaded (UTF-8): in the first blank-separated piece starting with
// "val", the text between its first two double quotes. Empty when either quote is missing.
SjisText Site2CityCode(std::string_view line);

// The name held by the line two below a city line, as loaded (UTF-8): converted, without tags,
// trimmed, cut before the first ASCII "(".
SjisText Site2CityName(std::string_view nameLine);

// Every city entry of an area page with a non-empty code, in line order. A city line among the
// last two lines of the page has no name line and is skipped.
std::vector<CityEntry> Site2CitiesOfPage(const std::vector<std::string>& lines);

}  // namespace mv
