#include "officefile/office_area.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace mv {

namespace {

constexpr std::uint32_t kCitiesPerPrefecture = 10000;

// Whether `text` starts with `prefix`. Its first four bytes are compared first, in one go: they
// tell most prefectures apart.
bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  if (prefix.size() >= 4 && std::memcmp(text.data(), prefix.data(), 4) != 0)
    return false;
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether `b` starts a UTF-8 character.
bool StartsCharacter(unsigned char b) {
  return (b & 0xC0) != 0x80;
}

// The address without a postal code in front of it ("〒100-0001 ", full-width digits too): a
// list entry's address, and a detail page's whose code runs into it, keep theirs.
std::string_view WithoutPostalCode(std::string_view address) {
  static const std::string_view kSkipped[] = {"〒", "－", "‐",  "ー", "　", "０", "１", "２",
                                              "３", "４", "５", "６", "７", "８", "９"};
  std::size_t i = 0;
  for (;;) {
    if (i < address.size() &&
        ((address[i] >= '0' && address[i] <= '9') || address[i] == '-' || address[i] == ' ')) {
      ++i;
      continue;
    }
    bool skipped = false;
    for (std::string_view s : kSkipped) {
      if (address.substr(i, s.size()) == s) {
        i += s.size();
        skipped = true;
        break;
      }
    }
    if (!skipped)
      return address.substr(i);
  }
}

}  // namespace

OfficeAreaFinder::OfficeAreaFinder(AreaNames names) : names_(std::move(names)) {
  names_.cities.resize(names_.prefectures.size());
  cityIndex_.resize(names_.prefectures.size());
  longestCity_.assign(names_.prefectures.size(), 0);
  for (std::size_t p = 0; p < names_.prefectures.size(); ++p) {
    const auto& cities = names_.cities[p];
    for (std::size_t c = 0; c < cities.size() && c + 1 < kCitiesPerPrefecture; ++c) {
      // The first of a repeated name stands for it.
      cityIndex_[p].emplace(cities[c], static_cast<std::uint32_t>(c + 1));
      longestCity_[p] = std::max(longestCity_[p], cities[c].size());
    }
  }
}

std::uint32_t OfficeAreaFinder::AreaOf(std::string_view address) const {
  address = WithoutPostalCode(address);
  for (std::size_t p = 0; p < names_.prefectures.size(); ++p) {
    const std::string& prefecture = names_.prefectures[p];
    if (prefecture.empty() || !StartsWith(address, prefecture))
      continue;
    // Every municipality's name ends in 市, 区, 町 or 村: only the prefixes ending in one are
    // looked up, the longest first.
    const std::string_view rest = address.substr(prefecture.size());
    const std::size_t limit = std::min(rest.size(), longestCity_[p]);
    std::size_t ends[16];
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 <= limit && count < std::size(ends);) {
      const std::string_view ch = rest.substr(i, 3);
      i += StartsCharacter(static_cast<unsigned char>(rest[i])) &&
                   static_cast<unsigned char>(rest[i]) >= 0xE0
               ? 3
               : 1;
      if (ch == "市" || ch == "区" || ch == "町" || ch == "村")
        ends[count++] = i;
    }
    while (count > 0) {
      const auto found = cityIndex_[p].find(rest.substr(0, ends[--count]));
      if (found != cityIndex_[p].end())
        return static_cast<std::uint32_t>(p + 1) * kCitiesPerPrefecture + found->second;
    }
    return 0;
  }
  return 0;
}

const std::string& OfficeAreaFinder::PrefectureOf(std::uint32_t area) const {
  static const std::string kNone;
  const std::size_t p = area / kCitiesPerPrefecture;
  return p == 0 || p > names_.prefectures.size() ? kNone : names_.prefectures[p - 1];
}

const std::string& OfficeAreaFinder::CityOf(std::uint32_t area) const {
  static const std::string kNone;
  const std::size_t p = area / kCitiesPerPrefecture, c = area % kCitiesPerPrefecture;
  if (p == 0 || p > names_.cities.size() || c == 0 || c > names_.cities[p - 1].size())
    return kNone;
  return names_.cities[p - 1][c - 1];
}

}  // namespace mv
