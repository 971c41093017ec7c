#include "window/output_file_name.h"

#include "window/window_layout.h"

namespace mv::window {

std::string ProposedFileName(int site, int areaIndex) {
  const std::string brand = site == 2 ? "Tesska" : "Miravel";
  const std::vector<std::string>& entries = AreaEntries();
  std::string name = areaIndex > 0 && static_cast<std::size_t>(areaIndex) < entries.size()
                         ? entries[static_cast<std::size_t>(areaIndex)] + "_" + brand
                         : brand;
  return name + "事業所一覧.csv";
}

namespace {

// The extension of `path`'s file name in upper case ("" when it has none).
std::string UpperExtension(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart)
    return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return ext;
}

}  // namespace

std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::string ext = UpperExtension(path);
  if (ext == ".CSV" || ext == ".XLSX")
    return path;
  return path + extension;
}

std::string SaveTypeExtension(int type) {
  return type == 1 ? ".xlsx" : ".csv";
}

}  // namespace mv::window
