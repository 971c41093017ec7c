// The output file's name: the one Start proposes, and the ".csv" a chosen name is given.
#pragma once

#include <string>

namespace mv::window {

// "<prefecture>_<brand>事業所一覧.csv" for one prefecture (entry 1..47 of the drop-down),
// "<brand>事業所一覧.csv" for all of them; the brand is "Miravel" (site 1) or "Tesska" (site 2).
std::string ProposedFileName(int site, int areaIndex);

// `path` with ".csv" appended unless its file name already ends in ".csv" in any letter case
// (the extension is the part from the last dot of the file name, not of a folder's).
std::string WithCsvExtension(const std::string& path);

}  // namespace mv::window
