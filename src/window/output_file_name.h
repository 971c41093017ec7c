// The output file's name: the one Start proposes, the types the save dialog offers, and the
// extension a chosen name is given.
#pragma once

#include <string>
#include <vector>

#include "domain/site.h"
#include "window/window_view.h"

namespace mv::window {

// "<prefecture>_<brand>事業所一覧.csv" for one prefecture (entry 1..47 of the drop-down),
// "<brand>事業所一覧.csv" for all of them; the brand is "Miravel" (site 1) or "Tesska" (site 2).
std::string ProposedFileName(Site site, int areaIndex);

// The types the save dialog offers, in its order: the CSV file, then the Excel workbook (a name
// ending in ".xlsx" is written as a workbook by the job itself).
const std::vector<FileType>& OutputFileTypes();

// `path` with `extension` (one of OutputFileTypes()'s: the type chosen in the save dialog). The
// chosen type decides: a file name ending in `extension` in any letter case is kept, one ending
// in another type's extension has it replaced, any other gets `extension` appended (the
// extension is the part from the last dot of the file name, not of a folder's).
std::string WithExtension(const std::string& path, const std::string& extension);

// The extension of the save dialog's type `type` (OutputFileTypes()'s order); the CSV file's
// for an index out of range.
std::string SaveTypeExtension(int type);

}  // namespace mv::window
