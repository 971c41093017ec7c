/*
 * Wraps one SQLite connection: each method prepares its statement, binds every value as a
 * parameter, steps it and finalises it through the Stmt owner, converting Shift-JIS to UTF-8 going
 * in and back coming out. Every SQLite failure, from open to step, becomes an AreaDbError with
 * SQLite's message and result code. Transactions are plain statements that callers pair
 * themselves.
 */
#include "areadb/area_db.h"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace mv {

namespace {

// Lets unique_ptr finalise a statement on every exit path, including when Fail throws partway
// through binding.
struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

// Reads the message and code from the connection, so it must be called right after the failing
// call, before another call replaces them.
[[noreturn]] void Fail(sqlite3* db, const std::string& tail = {}) {
  throw AreaDbError(std::string("area database: ") + sqlite3_errmsg(db) + tail,
                    sqlite3_errcode(db));
}

Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
    Fail(db, std::string(" in: ") + sql);
  return Stmt(raw);
}

void BindText(sqlite3* db, sqlite3_stmt* s, int index, const SjisText& sjis) {
  const std::string utf8 = SjisToUtf8(sjis);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
  // this function returns.
  if (sqlite3_bind_text(s, index, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    Fail(db);
}

void BindInt(sqlite3* db, sqlite3_stmt* s, int index, int value) {
  if (sqlite3_bind_int(s, index, value) != SQLITE_OK)
    Fail(db);
}

// Binds an area code given as text: as an integer when it is a decimal number, else as the text
// itself (which then matches no integer AreaCode).
void BindAreaCode(sqlite3* db, sqlite3_stmt* s, int index, const SjisText& code) {
  char* end = nullptr;
  // Example: "13" binds the integer 13, while "13a" leaves end on 'a' and binds text; an empty
  // code skips strtol, so end stays null and text is bound.
  const long v = code.empty() ? 0 : std::strtol(code.c_str(), &end, 10);
  if (!code.empty() && end && *end == '\0') {
    BindInt(db, s, index, static_cast<int>(v));
  } else {
    BindText(db, s, index, code);
  }
}

// True for each row, false once the statement is done; any other code, including SQLITE_BUSY after
// the timeout, throws, so callers of write statements need not check the result.
bool Step(sqlite3* db, sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  Fail(db);
}

SjisText Column(sqlite3_stmt* s, int col) {
  // A NULL column gives a null pointer and an empty result; the length comes from
  // sqlite3_column_bytes, so the text is not cut at an embedded zero byte.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  if (!p)
    return {};
  return Utf8ToSjis(std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))));
}

std::vector<SjisText> FirstColumn(sqlite3* db, sqlite3_stmt* s) {
  std::vector<SjisText> out;
  while (Step(db, s))
    out.push_back(Column(s, 0));
  return out;
}

std::vector<CityRow> CityRows(sqlite3* db, sqlite3_stmt* s) {
  std::vector<CityRow> out;
  while (Step(db, s))
    out.push_back(CityRow{Column(s, 0), Column(s, 1)});
  return out;
}

}  // namespace

AreaDb::AreaDb(const std::string& path) {
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // On most failures SQLite still returns a handle that must be closed; a null one means it
    // could not allocate.
    const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw AreaDbError("cannot open area database " + path + ": " + msg, rc);
  }
  // Waits up to five seconds for another connection's lock before a statement reports SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
}

AreaDb::~AreaDb() {
  sqlite3_close(db_);
}

std::vector<SjisText> AreaDb::SelectAreaNames() {
  Stmt s = Prepare(db_, "SELECT AreaName FROM T01_AREA ORDER BY AreaCode");
  return FirstColumn(db_, s.get());
}

std::vector<SjisText> AreaDb::SelectCityNames(int areaCode) {
  Stmt s = Prepare(db_, "SELECT CityName FROM T02_City WHERE AreaCode = ?1 ORDER BY ID");
  BindInt(db_, s.get(), 1, areaCode);
  return FirstColumn(db_, s.get());
}

std::vector<CityRow> AreaDb::SelectCitiesOfArea(const SjisText& areaCode) {
  Stmt s = Prepare(db_, "SELECT CItyCode, CityName FROM T02_City WHERE AreaCode = ?1 ORDER BY ID");
  BindAreaCode(db_, s.get(), 1, areaCode);
  return CityRows(db_, s.get());
}

std::vector<CityRow> AreaDb::SelectCitiesByName(int areaCode, const SjisText& cityName) {
  Stmt s = Prepare(db_,
                   "SELECT CItyCode, CityName FROM T02_City WHERE AreaCode = ?1 AND CityName = ?2 "
                   "ORDER BY ID");
  BindInt(db_, s.get(), 1, areaCode);
  BindText(db_, s.get(), 2, cityName);
  return CityRows(db_, s.get());
}

SjisText AreaDb::SelectAreaAlpha(const SjisText& areaCode) {
  Stmt s = Prepare(db_, "SELECT AreaAlpha FROM T01_AREA WHERE AreaCode = ?1");
  BindAreaCode(db_, s.get(), 1, areaCode);
  if (Step(db_, s.get()))
    return Column(s.get(), 0);
  return {};
}

void AreaDb::DeleteSite1Cities() {
  Stmt s = Prepare(db_, "DELETE FROM T02_City");
  Step(db_, s.get());
}

void AreaDb::InsertSite1City(int areaCode, const SjisText& cityName, const SjisText& cityCode) {
  Stmt s = Prepare(db_, "INSERT INTO T02_City (AreaCode, CityName, CItyCode) VALUES (?1, ?2, ?3)");
  BindInt(db_, s.get(), 1, areaCode);
  BindText(db_, s.get(), 2, cityName);
  BindText(db_, s.get(), 3, cityCode);
  Step(db_, s.get());
}

void AreaDb::DeleteSite2Cities() {
  Stmt s = Prepare(db_, "DELETE FROM T03_City");
  Step(db_, s.get());
}

std::vector<SjisText> AreaDb::SelectAllAreaAlpha() {
  Stmt s = Prepare(db_, "SELECT AreaAlpha FROM T01_AREA ORDER BY AreaCode");
  return FirstColumn(db_, s.get());
}

void AreaDb::InsertSite2City(int areaCode, const SjisText& cityName, const SjisText& cityCode) {
  Stmt s = Prepare(db_, "INSERT INTO T03_City (AreaCode, CityName, CItyCode) VALUES (?1, ?2, ?3)");
  BindInt(db_, s.get(), 1, areaCode);
  BindText(db_, s.get(), 2, cityName);
  BindText(db_, s.get(), 3, cityCode);
  Step(db_, s.get());
}

std::vector<CityRow> AreaDb::SelectSite2Cities(int areaCode) {
  Stmt s = Prepare(db_, "SELECT CItyCode, CityName FROM T03_City WHERE AreaCode = ?1 ORDER BY ID");
  BindInt(db_, s.get(), 1, areaCode);
  return CityRows(db_, s.get());
}

std::vector<CityRow> AreaDb::SelectSite2CitiesOfArea(int areaCode) {
  Stmt s = Prepare(db_, "SELECT CItyCode, CityName FROM T03_City WHERE AreaCode = ?1 ORDER BY ID");
  BindInt(db_, s.get(), 1, areaCode);
  return CityRows(db_, s.get());
}

void AreaDb::BeginTransaction() {
  // IMMEDIATE takes the write lock at the start, so a lock conflict surfaces here, after the busy
  // timeout, rather than at the first insert.
  Stmt s = Prepare(db_, "BEGIN IMMEDIATE");
  Step(db_, s.get());
}

void AreaDb::CommitTransaction() {
  Stmt s = Prepare(db_, "COMMIT");
  Step(db_, s.get());
}

void AreaDb::RollbackTransaction() {
  Stmt s = Prepare(db_, "ROLLBACK");
  Step(db_, s.get());
}

}  // namespace mv
