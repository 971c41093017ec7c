// The output file's name: the one Start proposes, and the extension a chosen name is given.
#pragma once

#include <string>

namespace mv::window {

// "<prefecture>_<brand>事業所一覧.csv" for one prefecture (entry 1..47 of the drop-down),
// "<brand>事業所一覧.csv" for all of them; the brand is "Miravel" (site 1) or "Tesska" (site 2).
std::string ProposedFileName(int site, int areaIndex);

// `path` with `extension` (".csv", ".xlsx": the type chosen in the save dialog) appended unless
// its file name already ends in ".csv" or ".xlsx" in any letter case (the extension is the part
// from the last dot of the file name, not of a folder's): a name typed with either extension is
// written as that type.
std::string WithExtension(const std::string& path, const std::string& extension);

// The extension of the save dialog's type `type` (MainWindow::SaveDialog's order): ".csv" for
// the first, ".xlsx" for the workbook.
std::string SaveTypeExtension(int type);

}  // namespace mv::window
