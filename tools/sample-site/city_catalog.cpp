/*
 * Loads an area database's prefecture table and the two sites' city tables into vectors once, then
 * answers every lookup by a linear scan of those vectors. Load opens the file read-only, runs its
 * three queries in a fixed order and closes the connection before returning, so a catalog holds no
 * database handle afterwards. Lookups return pointers into the catalog's own vectors, which stay
 * valid while the catalog lives, or null; when keys repeat, the first row in load order wins.
 */
#include "sample-site/city_catalog.h"

#include <sqlite3.h>

#include <memory>

namespace mv::sample {

namespace {

// These deleters let unique_ptr close the connection and finalize the statement on every exit,
// including when a row callback or a CatalogError throws.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// sqlite3_column_text gives a null pointer for a NULL column, and that is read here as an empty
// string.
std::string Column(sqlite3_stmt* s, int i) {
  const unsigned char* text = sqlite3_column_text(s, i);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Runs a fixed query and calls `row` for every result row.
template <typename RowFn>
void ForEachRow(sqlite3* db, const char* sql, RowFn row) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
    throw CatalogError(std::string("cannot read the area database: ") + sqlite3_errmsg(db));
  // The statement is owned only after the prepare check succeeds, so it is finalized whether
  // stepping ends normally or throws.
  std::unique_ptr<sqlite3_stmt, StmtCloser> stmt(raw);
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
    row(raw);
  // A step that stops with anything but SQLITE_DONE is an error partway through the rows, even
  // though earlier rows were already handed to `row`.
  if (rc != SQLITE_DONE)
    throw CatalogError(std::string("cannot read the area database: ") + sqlite3_errmsg(db));
}

std::vector<City> ReadCities(sqlite3* db, const char* sql) {
  std::vector<City> cities;
  ForEachRow(db, sql, [&](sqlite3_stmt* s) {
    cities.push_back(City{sqlite3_column_int(s, 0), Column(s, 1), Column(s, 2)});
  });
  return cities;
}

}  // namespace

CityCatalog CityCatalog::Load(const std::string& dbPath) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(dbPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // The handle is owned before the result is checked because SQLite can return a connection even
  // when opening fails, and that connection still has to be closed.
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK)
    throw CatalogError("cannot open the area database " + dbPath);
  CityCatalog catalog;
  ForEachRow(db.get(), "SELECT AreaCode, AreaName, AreaAlpha FROM T01_AREA ORDER BY AreaCode",
             [&](sqlite3_stmt* s) {
               catalog.prefectures_.push_back(
                   Prefecture{sqlite3_column_int(s, 0), Column(s, 1), Column(s, 2)});
             });
  catalog.t02_ =
      ReadCities(db.get(), "SELECT AreaCode, CItyCode, CityName FROM T02_City ORDER BY ID");
  catalog.t03_ =
      ReadCities(db.get(), "SELECT AreaCode, CItyCode, CityName FROM T03_City ORDER BY ID");
  return catalog;
}

const Prefecture* CityCatalog::PrefectureByCode(int code) const {
  for (const Prefecture& p : prefectures_) {
    if (p.code == code)
      return &p;
  }
  return nullptr;
}

const Prefecture* CityCatalog::PrefectureByAlpha(const std::string& alpha) const {
  for (const Prefecture& p : prefectures_) {
    if (p.alpha == alpha)
      return &p;
  }
  return nullptr;
}

std::vector<City> CityCatalog::CitiesOf(Site site, int prefecture) const {
  std::vector<City> out;
  for (const City& c : Table(site)) {
    if (c.prefecture == prefecture)
      out.push_back(c);
  }
  return out;
}

const City* CityCatalog::CityByCode(Site site, int prefecture, const std::string& code) const {
  for (const City& c : Table(site)) {
    if (c.prefecture == prefecture && c.code == code)
      return &c;
  }
  return nullptr;
}

const City* CityCatalog::CityByName(Site site, int prefecture, const std::string& name) const {
  for (const City& c : Table(site)) {
    if (c.prefecture == prefecture && c.name == name)
      return &c;
  }
  return nullptr;
}

const City* CityCatalog::CityByCodeAnywhere(Site site, const std::string& code) const {
  for (const City& c : Table(site)) {
    if (c.code == code)
      return &c;
  }
  return nullptr;
}

}  // namespace mv::sample
