#include "cli/area_names.h"

#include <algorithm>
#include <cctype>

namespace mv::cli {

namespace {

// The code points of UTF-8 text (bytes that do not decode count as one each), so that a
// distance counts characters, not bytes.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80           ? 1
                       : (c >> 5) == 0x6  ? 2
                       : (c >> 4) == 0xe  ? 3
                       : (c >> 3) == 0x1e ? 4
                                          : 1;
    if (i + static_cast<std::size_t>(length) > text.size() || length == 1) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = c & (0x7f >> length);
    for (int k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::size_t EditDistance(const std::u32string& a, const std::u32string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// 東京都 -> 東京, 大阪府 -> 大阪, 神奈川県 -> 神奈川; 北海道 stays whole.
std::string WithoutSuffix(const std::string& name) {
  for (const char* suffix : {"都", "府", "県"}) {
    if (EndsWith(name, suffix) && name.size() > std::string(suffix).size())
      return name.substr(0, name.size() - std::string(suffix).size());
  }
  return name;
}

}  // namespace

int FindPrefecture(const std::string& typed, const std::vector<std::string>& names,
                   const std::vector<std::string>& alphas) {
  if (typed.empty())
    return 0;
  if (std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::size_t n = typed.size() <= 2 ? std::stoul(typed) : 0;
    return n >= 1 && n <= names.size() ? static_cast<int>(n) : 0;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (typed == names[i] || typed == WithoutSuffix(names[i]) ||
        (i < alphas.size() && !alphas[i].empty() && Lower(typed) == Lower(alphas[i])))
      return static_cast<int>(i + 1);
  }
  return 0;
}

std::vector<std::size_t> FindCityRows(const std::string& typed,
                                      const std::vector<std::string>& cities) {
  std::vector<std::size_t> rows;
  const auto exact = std::find(cities.begin(), cities.end(), typed);
  if (exact != cities.end()) {
    rows.push_back(static_cast<std::size_t>(exact - cities.begin()));
    return rows;
  }
  // A designated city is listed only by its wards: its name, then the ward's, ending in 区.
  if (!EndsWith(typed, "市"))
    return rows;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const std::string& city = cities[i];
    if (city.size() > typed.size() && city.compare(0, typed.size(), typed) == 0 &&
        EndsWith(city, "区"))
      rows.push_back(i);
  }
  return rows;
}

std::vector<std::string> ClosestNames(const std::string& typed,
                                      const std::vector<std::string>& names) {
  const std::u32string want = CodePoints(typed);
  std::vector<std::pair<std::size_t, std::size_t>> scored;  // distance, index
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::u32string name = CodePoints(names[i]);
    // A name that begins with what was typed comes first, then one that holds it, whatever
    // its length; then the others by how many characters differ.
    const std::size_t at = want.empty() ? std::u32string::npos : name.find(want);
    const std::size_t distance = at == 0                      ? 0
                                 : at != std::u32string::npos ? 1
                                                              : EditDistance(want, name);
    // More than half of the longer text changed: not what was meant.
    if (distance * 2 <= std::max(want.size(), name.size()))
      scored.emplace_back(distance, i);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (std::size_t k = 0; k < scored.size() && k < 3; ++k)
    out.push_back(names[scored[k].second]);
  return out;
}

}  // namespace mv::cli
