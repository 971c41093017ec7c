/*
 * Names the output file: proposes a default name from the site's brand and the drop-down entry,
 * and gives a chosen path the extension of the save dialog's type, comparing extensions in ASCII
 * upper case and only against the types OutputFileTypes lists.
 */
#include "window/output_file_name.h"

#include "window/window_layout.h"

namespace mv::window {

std::string ProposedFileName(Site site, int areaIndex) {
  const std::string brand = SiteBrand(site);
  const std::vector<std::string>& entries = AreaEntries();
  // Entry 0 (all prefectures) or an index past the list gives the brand alone.
  std::string name = areaIndex > 0 && static_cast<std::size_t>(areaIndex) < entries.size()
                         ? entries[static_cast<std::size_t>(areaIndex)] + "_" + brand
                         : brand;
  return name + "事業所一覧.csv";
}

const std::vector<FileType>& OutputFileTypes() {
  static const std::vector<FileType> types = {
      {"CSVファイル (*.csv)", "*.csv", ".csv"},
      {"Excelブック (*.xlsx)", "*.xlsx", ".xlsx"},
  };
  return types;
}

namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Where the extension of `path`'s file name starts (std::string::npos when it has none).
std::size_t ExtensionStart(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  // A last dot before the file name's start belongs to a folder, so "/a.b/out" has no extension
  // here.
  return dot == std::string::npos || dot < nameStart ? std::string::npos : dot;
}

}  // namespace

std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::size_t dot = ExtensionStart(path);
  if (dot == std::string::npos)
    return path + extension;
  const std::string ext = Upper(path.substr(dot));
  // Traced: "out.CSV" with ".csv" is kept as it is, "out.csv" with ".xlsx" becomes "out.xlsx"
  // below, and "out.txt" with ".csv" becomes "out.txt.csv".
  if (ext == Upper(extension))
    return path;
  for (const FileType& t : OutputFileTypes()) {
    if (ext == Upper(t.extension))
      return path.substr(0, dot) + extension;
  }
  return path + extension;
}

std::string SaveTypeExtension(int type) {
  const std::vector<FileType>& types = OutputFileTypes();
  return type >= 0 && static_cast<std::size_t>(type) < types.size()
             ? types[static_cast<std::size_t>(type)].extension
             : types.front().extension;
}

}  // namespace mv::window
