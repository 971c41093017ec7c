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

std::string WithCsvExtension(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart && path.size() - dot == 4) {
    std::string ext = path.substr(dot);
    for (char& c : ext) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (ext == ".CSV")
      return path;
  }
  return path + ".csv";
}

}  // namespace mv::window
