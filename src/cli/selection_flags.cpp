#include "cli/selection_flags.h"

#include <algorithm>
#include "cli/option_checks.h"
#include "text/comma_list.h"

namespace mv::cli {

void SelectionOptions::AddTo(CLI::App& command) {
  command.add_option("--prefectures", prefectures_);
  command.add_option("--prefecture", prefecture_)->check(kPrefectureNumber);
  command.add_option("--cities", cities_);
}

bool SelectionOptions::Read(const CLI::App& command, SelectionFlags& selection,
                            std::string& error) const {
  const bool havePrefectures = command.count("--prefectures") > 0;
  const bool havePrefecture = command.count("--prefecture") > 0;
  const bool haveCities = command.count("--cities") > 0;
  if (havePrefectures == (havePrefecture || haveCities)) {
    error = "give either --prefectures, or --prefecture with --cities";
    return false;
  }
  if (havePrefecture != haveCities) {
    error = "--prefecture and --cities go together";
    return false;
  }
  selection = SelectionFlags();
  selection.allPrefectureMode = havePrefectures;
  if (havePrefectures) {
    selection.allPrefectures = prefectures_ == "all";
    if (!selection.allPrefectures) {
      for (const std::string& p : SplitCommaList(prefectures_)) {
        int n = 0;
        if (!ParsePrefectureNumber(p, n)) {
          error = "--prefectures takes 'all' or numbers from 1 to 47, not '" + p + "'";
          return false;
        }
        selection.prefectures.push_back(n);
      }
    }
    return true;
  }
  selection.prefecture = prefecture_;
  selection.cities = SplitCommaList(cities_);
  if (std::find(selection.cities.begin(), selection.cities.end(), std::string()) !=
      selection.cities.end()) {
    error = "--cities has an empty name";
    return false;
  }
  return true;
}

}  // namespace mv::cli
