// The prefectures and the two sites' city tables of an area database, read once into memory.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace mv::sample {

class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Prefecture {
  int code = 0;       // AreaCode
  std::string name;   // AreaName (UTF-8), e.g. 東京都
  std::string alpha;  // AreaAlpha, the site-2 path segment, e.g. tokyo
};

struct City {
  int prefecture = 0;  // AreaCode
  std::string code;    // CItyCode, e.g. 13101
  std::string name;    // CityName (UTF-8)
};

// Which city table a site's pages are built from: T02_City for site 1, T03_City for site 2.
enum class Site { kSite1 = 1, kSite2 = 2 };

class CityCatalog {
 public:
  // Reads T01_AREA, T02_City and T03_City of the database file (opened read-only).
  // Throws CatalogError when the file cannot be read.
  static CityCatalog Load(const std::string& dbPath);

  // All prefectures in AreaCode order.
  const std::vector<Prefecture>& Prefectures() const { return prefectures_; }
  // The prefecture with this AreaCode / AreaAlpha; null when there is none.
  const Prefecture* PrefectureByCode(int code) const;
  const Prefecture* PrefectureByAlpha(const std::string& alpha) const;

  // The cities of a prefecture in the site's table, in ID order.
  std::vector<City> CitiesOf(Site site, int prefecture) const;
  // The first city of the prefecture with this code / name in the site's table; null when none.
  const City* CityByCode(Site site, int prefecture, const std::string& code) const;
  const City* CityByName(Site site, int prefecture, const std::string& name) const;
  // The first city with this code in the site's table, whatever its prefecture; null when none.
  const City* CityByCodeAnywhere(Site site, const std::string& code) const;

 private:
  const std::vector<City>& Table(Site site) const { return site == Site::kSite1 ? t02_ : t03_; }

  std::vector<Prefecture> prefectures_;
  std::vector<City> t02_;  // in ID order
  std::vector<City> t03_;
};

}  // namespace mv::sample
