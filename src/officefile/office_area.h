// Which area (prefecture and municipality) an office lies in, read from its address: the
// prefecture's name it starts with, then the longest municipality name of that prefecture that
// follows. The names come from the area database, so every municipality of Japan is known,
// designated cities' wards included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv {

struct AreaNames {
  std::vector<std::string> prefectures;          // UTF-8, prefecture 1 first
  std::vector<std::vector<std::string>> cities;  // per prefecture, UTF-8, in list order
};

class OfficeAreaFinder {
 public:
  explicit OfficeAreaFinder(AreaNames names);
  OfficeAreaFinder(const OfficeAreaFinder&) = delete;  // the index points into the names
  OfficeAreaFinder& operator=(const OfficeAreaFinder&) = delete;

  // 0 when the address names no known prefecture and municipality; otherwise a number that
  // orders areas by prefecture, then by the municipality's place in the list.
  std::uint32_t AreaOf(std::string_view address) const;
  const std::string& PrefectureOf(std::uint32_t area) const;
  const std::string& CityOf(std::uint32_t area) const;

 private:
  AreaNames names_;
  std::vector<std::unordered_map<std::string_view, std::uint32_t>> cityIndex_;
  std::vector<std::size_t> longestCity_;
};

}  // namespace mv
