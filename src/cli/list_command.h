// miravel-cli list-prefectures and list-cities: the numbers and names a crawl's selection takes.
#pragma once

#include <cstdio>
#include <string>

namespace mv::cli {

// One line per prefecture, its number then its name, in number order. Returns the exit status.
int RunListPrefectures(const std::string& dbPath, std::FILE* out);

// One line per city of prefecture `prefecture` in the city table of `site` (1: T02_City, the
// table jobs read; 2: T03_City), in ID order: its name, then its code. Returns the exit status.
int RunListCities(const std::string& dbPath, int prefecture, int site, std::FILE* out);

}  // namespace mv::cli
