// The area selection of a job on the command line: --prefectures all|N[,N...], or --prefecture N
// with --cities NAME[,NAME...]. miravel-cli crawl and sample-site expect take the same flags.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace mv::cli {

struct SelectionFlags {
  bool allPrefectureMode = true;    // --prefectures (else --prefecture N --cities ...)
  bool allPrefectures = false;      // --prefectures all
  std::vector<int> prefectures;     // --prefectures N,...
  int prefecture = 0;               // --prefecture N
  std::vector<std::string> cities;  // --cities (UTF-8, without the blanks around each name)
};

class SelectionOptions {
 public:
  // Adds the three flags to `command`.
  void AddTo(CLI::App& command);
  // After parsing: the selection, or false with a one-line `error` when the flags do not make
  // one (neither mode, both, a number out of range, an empty city name).
  bool Read(const CLI::App& command, SelectionFlags& selection, std::string& error) const;

 private:
  std::string prefectures_;
  int prefecture_ = 0;
  std::string cities_;
};

}  // namespace mv::cli
