// The area database: prefectures and the two sites' city tables, on SQLite.
//
// Text is stored as UTF-8 and exchanged with the rest of the library as Shift-JIS. Every value
// goes into a statement as a bound parameter, so any city name is stored and matched verbatim.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "text/sjis_text.h"

struct sqlite3;

namespace mv {

// Raised when the file cannot be opened or a statement fails.
class AreaDbError : public std::runtime_error {
 public:
  AreaDbError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  // SQLite's result code behind the error.
  int code() const { return code_; }

 private:
  int code_;
};

// One row of a city query: the site's city code and the city's name (both Shift-JIS).
struct CityRow {
  SjisText cityCode;
  SjisText cityName;
};

class AreaDb {
 public:
  // Opens an existing database file for reading and writing; never creates one.
  explicit AreaDb(const std::string& path);
  ~AreaDb();
  AreaDb(const AreaDb&) = delete;
  AreaDb& operator=(const AreaDb&) = delete;

  // 1: the prefecture names in AreaCode order.
  std::vector<SjisText> SelectAreaNames();
  // 2: the city names of prefecture `areaCode` from T02_City, in ID order.
  std::vector<SjisText> SelectCityNames(int areaCode);
  // 3: the cities of the area whose code is the text `areaCode` (a decimal number), in ID order.
  std::vector<CityRow> SelectCitiesOfArea(const SjisText& areaCode);
  // 4: the cities of prefecture `areaCode` named `cityName`, in ID order.
  std::vector<CityRow> SelectCitiesByName(int areaCode, const SjisText& cityName);
  // 5: AreaAlpha of the prefecture whose code is the text `areaCode`; empty when none.
  SjisText SelectAreaAlpha(const SjisText& areaCode);
  // 6: empties T02_City.
  void DeleteSite1Cities();
  // 7: adds one city to T02_City.
  void InsertSite1City(int areaCode, const SjisText& cityName, const SjisText& cityCode);
  // 8: empties T03_City.
  void DeleteSite2Cities();
  // 9: AreaAlpha of every prefecture, in AreaCode order.
  std::vector<SjisText> SelectAllAreaAlpha();
  // 10: adds one city to T03_City.
  void InsertSite2City(int areaCode, const SjisText& cityName, const SjisText& cityCode);
  // The cities of prefecture `areaCode` in T03_City, in ID order.
  std::vector<CityRow> SelectSite2CitiesOfArea(int areaCode);

  // Every change between BeginTransaction and CommitTransaction lands at once (one sync);
  // RollbackTransaction drops them all.
  void BeginTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  // The cities of prefecture `areaCode` from T03_City, in ID order (the command line's listing).
  std::vector<CityRow> SelectSite2Cities(int areaCode);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace mv
