// The area selection of a job on the command line: --prefectures all|N[,N...], or --prefecture N
// with --cities NAME[,NAME...]. miravel-cli crawl and sample-site expect take the same flags. A
// prefecture may be given by name as well as by number: names are kept as typed here and found
// in the area database by whoever opens it (see area_names.h).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace mv::cli {

struct SelectionFlags {
  bool allPrefectureMode = true;             // --prefectures (else --prefecture N --cities ...)
  bool allPrefectures = false;               // --prefectures all
  std::vector<int> prefectures;              // --prefectures N,...: the items given by number
  std::vector<std::string> prefectureNames;  // --prefectures: the items given by name
  int prefecture = 0;                        // --prefecture N (0 when given by name)
  std::string prefectureName;                // --prefecture NAME
  std::vector<std::string> cities;  // --cities (UTF-8, without the blanks around each name)
};

// --prefecture's value (crawl, list-cities): a number from 1 to 47 into `number`, or a name
// into `name` (found in the area database later); false with a one-line `error` otherwise.
bool ReadPrefectureValue(const std::string& value, int& number, std::string& name,
                         std::string& error);

class SelectionOptions {
 public:
  // Adds the three flags to `command`.
  void AddTo(CLI::App& command);
  // After parsing: the selection, or false with a one-line `error` when the flags do not make
  // one (neither mode, both, a number out of range, an empty city name).
  bool Read(const CLI::App& command, SelectionFlags& selection, std::string& error) const;

 private:
  std::string prefectures_;
  std::string prefecture_;
  std::string cities_;
};

}  // namespace mv::cli
