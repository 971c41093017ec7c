// Prefectures and cities as people type them on the command line: a prefecture by its number,
// its name (東京都), its name without 都/道/府/県 (東京) or its romanised name (tokyo); a city by
// its row's name, or a designated city by its own name (横浜市: all its wards). A name that is
// none of these gets the closest names as suggestions, also by its sound when it is typed in
// Latin letters or kana.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mv::cli {

// The prefecture (1 to names.size()) that `typed` names, or 0. `names` are the prefectures'
// names in number order (UTF-8), `alphas` their romanised names (may be empty).
int FindPrefecture(const std::string& typed, const std::vector<std::string>& names,
                   const std::vector<std::string>& alphas);

// The rows of `cities` (UTF-8 names in list order) that `typed` selects: the row of that name,
// or, for a designated city's name, the rows of all its wards ("横浜市" selects "横浜市鶴見区",
// "横浜市神奈川区", ...). Empty when it selects none.
std::vector<std::size_t> FindCityRows(const std::string& typed,
                                      const std::vector<std::string>& cities);

// Up to three of `names` closest to `typed` (fewest characters to change), closest first;
// names too far from it to be what was meant are left out.
std::vector<std::string> ClosestNames(const std::string& typed,
                                      const std::vector<std::string>& names);

// The same for a prefecture: its name, and for a name typed in Latin letters or in kana, its
// sound against the romanised names `alphas` (tokio, とうきょう and トーキョー are close to
// 東京都).
std::vector<std::string> ClosestPrefectures(const std::string& typed,
                                            const std::vector<std::string>& names,
                                            const std::vector<std::string>& alphas);

}  // namespace mv::cli
