/*
 * Turns the area-selection flags into a SelectionFlags. AddTo binds each flag to a string member,
 * and Read must run after parsing to check which flags came and how they combine. Numeric items
 * must fall in the prefecture range. Any other non-empty text is kept as a name, to be looked up
 * later.
 */
#include "cli/selection_flags.h"

#include <algorithm>
#include "cli/option_checks.h"
#include "cli/translation.h"
#include "text/comma_list.h"

namespace mv::cli {

namespace {

bool IsNumber(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// When SplitCommaList yields exactly one item, that item is used as the split returns it. Any
// other count keeps the text as given, commas included.
std::string Trimmed(const std::string& text) {
  const std::vector<std::string> items = SplitCommaList(text);
  return items.size() == 1 ? items[0] : text;
}

}  // namespace

bool ReadPrefectureValue(const std::string& value, int& number, std::string& name,
                         std::string& error) {
  const std::string prefecture = Trimmed(value);
  if (prefecture.empty()) {
    error = Fill(Tr("{1} needs a value"), {"--prefecture"});
    return false;
  }
  // Text with any non-digit, such as "東京都", is taken as a name without a range check.
  if (!IsNumber(prefecture)) {
    name = prefecture;
    return true;
  }
  // Digits outside 1 to 47 land here, for example "0", "48" or "123".
  if (!ParsePrefectureNumber(prefecture, number)) {
    error = Fill(Tr("--prefecture takes a number from 1 to 47 or a prefecture's name, not '{1}'"),
                 {prefecture});
    return false;
  }
  return true;
}

void SelectionOptions::AddTo(CLI::App& command) {
  // The bound strings are read back by Read, which must run after the parse.
  command.add_option("--prefectures", prefectures_);
  command.add_option("--prefecture", prefecture_);
  command.add_option("--cities", cities_);
}

bool SelectionOptions::Read(const CLI::App& command, SelectionFlags& selection,
                            std::string& error) const {
  const bool havePrefectures = command.count("--prefectures") > 0;
  const bool havePrefecture = command.count("--prefecture") > 0;
  const bool haveCities = command.count("--cities") > 0;
  // --prefectures alone gives true == false and passes. Neither mode (false == false) or both
  // modes (true == true) give this error.
  if (havePrefectures == (havePrefecture || haveCities)) {
    error = Tr("give either --prefectures, or --prefecture with --cities");
    return false;
  }
  if (havePrefecture != haveCities) {
    error = Tr("--prefecture and --cities go together");
    return false;
  }
  // Reset, so no field from an earlier selection stays behind.
  selection = SelectionFlags();
  selection.allPrefectureMode = havePrefectures;
  if (havePrefectures) {
    // Only the exact text "all" selects every prefecture.
    selection.allPrefectures = prefectures_ == "all";
    if (!selection.allPrefectures) {
      for (const std::string& p : SplitCommaList(prefectures_)) {
        int n = 0;
        // An all-digit item out of range, such as "0", and an empty item both fall to the error
        // branch.
        if (IsNumber(p) && ParsePrefectureNumber(p, n)) {
          selection.prefectures.push_back(n);
        } else if (!p.empty() && !IsNumber(p)) {
          selection.prefectureNames.push_back(p);
        } else {
          error = Fill(Tr("--prefectures takes 'all', or numbers from 1 to 47 or names of "
                          "prefectures, not '{1}'"),
                       {p});
          return false;
        }
      }
    }
    return true;
  }
  if (!ReadPrefectureValue(prefecture_, selection.prefecture, selection.prefectureName, error))
    return false;
  selection.cities = SplitCommaList(cities_);
  // Rejects any empty item from the split, so "a,,b" fails.
  if (std::find(selection.cities.begin(), selection.cities.end(), std::string()) !=
      selection.cities.end()) {
    error = Tr("--cities has an empty name");
    return false;
  }
  return true;
}

}  // namespace mv::cli
