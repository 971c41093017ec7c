// Each city's office count as the last job that read it found, so that a repeated job (the
// usual case) is estimated from its first city on. Kept in a small text file beside the settings
// file ("city_counts.txt": one line per city, its key, then the count its list page reported
// and the offices its first list page held, separated by tabs); a file that is missing, cannot
// be read or cannot be written only leaves the estimate without it.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace mv {

struct CityCount {
  int reported = 0;  // the offices the city's list page reported
  int listed = 0;    // the entries on its first list page
};

class CityCountMemory {
 public:
  // The memory kept in `path` (UTF-8), read at once; an empty path keeps nothing.
  explicit CityCountMemory(std::string path = {});

  // "city_counts.txt" in the folder of `settingsFile`; empty when there is no settings file.
  static std::string PathBeside(const std::string& settingsFile);

  // A city's key: its site, its prefecture's number and its name (UTF-8).
  static std::string Key(int site, int prefecture, const std::string& cityName);

  std::optional<CityCount> Find(const std::string& key) const;
  void Remember(const std::string& key, const CityCount& count);
  // Writes the memory through a file beside it, so a reader never sees half of it; false when
  // it cannot be written.
  bool Save() const;

 private:
  std::string path_;
  std::map<std::string, CityCount> counts_;
};

}  // namespace mv
