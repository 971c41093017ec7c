// Site 1's page of a prefecture's cities, read for the city-table update: its address and the
// city entries it lists. Pure functions of the page's lines (UTF-8 as loaded).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sites/city_line.h"

namespace mv {

// `site1Origin` (its scheme, host and port) + the dialog path + "?pref=" + two-digit n.
std::string Site1CityDialogUrl(const std::string& site1Origin, int prefecture);

// A city line: bytes 2 to 4 of the trimmed line are "dt>" (the first byte is not looked at).
bool IsSite1CityLine(std::string_view line);

// The code of a city line as loaded (UTF-8): in the first blank-separated piece starting with
// "val", the text after the first double quote up to the first "/", less its last byte.
// Empty when there is no such piece, quote or slash.
SjisText Site1CityCode(std::string_view line);

// The name of a city line as loaded (UTF-8): the converted line without tags, trimmed, cut
// before the first ASCII "(" (not trimmed again, so 'X区 (12)' gives 'X区 ').
SjisText Site1CityName(std::string_view line);

// Every city entry of a dialog page with a non-empty code, in line order.
std::vector<CityEntry> Site1CitiesOfPage(const std::vector<std::string>& lines);

}  // namespace mv
