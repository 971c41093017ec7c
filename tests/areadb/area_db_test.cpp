// The area database statements, on a copy of the shipped file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "areadb/area_db.h"

namespace mv {
namespace {

// The rows of the municipality list the database is built from, for one prefecture, in file
// order: the order the city queries must return.
std::vector<CityRow> SourceCities(int areaCode) {
  // Reads the municipality list from the source tree rather than the database, so the expected
  // rows do not depend on the code under test. If the file cannot be opened the loop simply ends
  // with no rows, which is why the city test asserts that the Tokyo list is not empty.
  std::ifstream in(std::string(MV_SOURCE_DIR) + "/data/cities.tsv");
  std::vector<CityRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string code, area, name;
    std::getline(fields, code, '\t');
    std::getline(fields, area, '\t');
    std::getline(fields, name, '\t');
    // The prefecture is matched as text against std::to_string, so 13 matches a field of "13" and
    // 1 a field of "1", but a zero-padded "01" would not match.
    if (area == std::to_string(areaCode))
      rows.push_back({code, Sjis(name)});
  }
  return rows;
}

// Keeps only the names, in the same order, to compare with SelectCityNames.
std::vector<SjisText> Names(const std::vector<CityRow>& rows) {
  std::vector<SjisText> out;
  for (const CityRow& r : rows)
    out.push_back(r.cityName);
  return out;
}

// Rows as "code,name" texts, as the crawl driver lists them.
std::vector<SjisText> Rows(const std::vector<CityRow>& rows) {
  std::vector<SjisText> out;
  for (const CityRow& r : rows)
    out.push_back(r.cityCode + "," + r.cityName);
  return out;
}

class AreaDbTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every test works on its own copy named after the test, so inserts and deletes never reach
    // MV_AREA_DB and no two tests share a file; overwrite_existing replaces a copy that an earlier
    // run left behind.
    path_ = testing::TempDir() + "mv_area_db_" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    std::filesystem::copy_file(MV_AREA_DB, path_,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { std::remove(path_.c_str()); }

  // Row count of a table, read past the class under test.
  int Count(const std::string& table) {
    // Count opens a second, read-only connection of its own, so it sees only what AreaDb has
    // written to the file. A step that returns no row gives -1 instead of a count.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &s, nullptr);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
  }

  std::string path_;
};

TEST_F(AreaDbTest, PrefectureQueries) {
  AreaDb db(path_);
  const std::vector<SjisText> names = db.SelectAreaNames();
  // Indices follow the prefecture numbers minus one: index 0 is number 1, 12 is 13 and 46 is 47.
  ASSERT_EQ(names.size(), 47u);
  EXPECT_EQ(names[0], Sjis("北海道"));
  EXPECT_EQ(names[12], Sjis("東京都"));
  EXPECT_EQ(names[46], Sjis("沖縄県"));

  // The number is passed as text without leading zeros; an unknown number and a city name both
  // give an empty string, not an error.
  EXPECT_EQ(db.SelectAreaAlpha("13"), "tokyo");
  EXPECT_EQ(db.SelectAreaAlpha("1"), "hokkaido");
  EXPECT_EQ(db.SelectAreaAlpha("99"), "");
  EXPECT_EQ(db.SelectAreaAlpha(Sjis("千代田区")), "");  // a city name is no prefecture number

  const std::vector<SjisText> alpha = db.SelectAllAreaAlpha();
  ASSERT_EQ(alpha.size(), 47u);
  EXPECT_EQ(alpha[0], "hokkaido");
  EXPECT_EQ(alpha[12], "tokyo");
  EXPECT_EQ(alpha[46], "okinawa");
}

TEST_F(AreaDbTest, CityQueriesReturnRowsInIdOrder) {
  AreaDb db(path_);
  const std::vector<CityRow> tokyo = SourceCities(13);
  ASSERT_FALSE(tokyo.empty());
  EXPECT_EQ(db.SelectCityNames(13), Names(tokyo));
  EXPECT_EQ(db.SelectCityNames(13).front(), Sjis("千代田区"));

  const std::vector<CityRow> hokkaido = SourceCities(1);
  // SelectCitiesOfArea takes the prefecture as text and must give the source rows in file order;
  // 48 is past the last prefecture and a ward name is no number, so both give nothing.
  EXPECT_EQ(Rows(db.SelectCitiesOfArea("1")), Rows(hokkaido));
  EXPECT_EQ(Rows(db.SelectCitiesOfArea("1")).front(), Sjis("01101,札幌市中央区"));
  EXPECT_TRUE(db.SelectCitiesOfArea("48").empty());
  EXPECT_TRUE(db.SelectCitiesOfArea(Sjis("港区")).empty());

  EXPECT_EQ(Rows(db.SelectCitiesByName(13, Sjis("港区"))),
            std::vector<SjisText>{Sjis("13103,港区")});
  // The name search is limited to one prefecture: 港区 is found under 13 but not under 14.
  EXPECT_TRUE(db.SelectCitiesByName(14, Sjis("港区")).empty());
  EXPECT_TRUE(db.SelectCityNames(0).empty());
}

TEST_F(AreaDbTest, CityNamesAreStoredVerbatim) {
  const int areas = Count("T01_AREA"), site2 = Count("T03_City");
  // Names holding quotes and SQL text. Each must come back byte for byte, and the row counts of
  // the two other tables must be unchanged afterwards.
  const SjisText names[] = {
      Sjis("オブライエン's町"),
      Sjis("x'); DROP TABLE T02_City; --"),
      Sjis("\" OR 1=1 --"),
  };
  {
    // The scope closes the AreaDb before the counts below read the file.
    AreaDb db(path_);
    for (const SjisText& name : names)
      db.InsertSite1City(13, name, "99'1");
    for (const SjisText& name : names) {
      EXPECT_EQ(Rows(db.SelectCitiesByName(13, name)), std::vector<SjisText>{"99'1," + name});
    }
    const std::vector<SjisText> all = db.SelectCityNames(13);
    ASSERT_EQ(all.size(), SourceCities(13).size() + 3);
    EXPECT_EQ(all.back(), names[2]);  // new rows come last in ID order
  }
  EXPECT_EQ(Count("T01_AREA"), areas);
  EXPECT_EQ(Count("T03_City"), site2);
}

TEST_F(AreaDbTest, RebuildingOneCityTableLeavesTheOtherAlone) {
  // T02_City holds site 1's cities and T03_City site 2's; both must hold rows at the start, or the
  // counts below would prove nothing.
  const int site1 = Count("T02_City"), site2 = Count("T03_City");
  ASSERT_GT(site1, 0);
  ASSERT_GT(site2, 0);
  AreaDb db(path_);

  // Emptying site 2's table and adding one row must leave exactly that row, with site 1's table
  // untouched.
  db.DeleteSite2Cities();
  db.InsertSite2City(13, Sjis("見本区"), "13999");
  EXPECT_EQ(Count("T03_City"), 1);
  EXPECT_EQ(Count("T02_City"), site1);
  EXPECT_EQ(db.SelectCityNames(13), Names(SourceCities(13)));  // site-2 rows are never listed

  db.DeleteSite1Cities();
  EXPECT_EQ(Count("T02_City"), 0);
  // SelectCityNames reads only site 1's table, so once that table is emptied Tokyo lists nothing,
  // while site 2's row stays.
  EXPECT_TRUE(db.SelectCityNames(13).empty());
  EXPECT_EQ(Count("T03_City"), 1);
  db.InsertSite1City(1, Sjis("見本町"), "01999");
  EXPECT_EQ(Rows(db.SelectCitiesOfArea("1")), std::vector<SjisText>{Sjis("01999,見本町")});
}

TEST(AreaDb, MissingFileIsAnErrorAndIsNotCreated) {
  // A file left by an earlier run is removed first; the constructor must then throw AreaDbError
  // and leave no file behind.
  const std::string path = testing::TempDir() + "mv_no_such_area.db";
  std::remove(path.c_str());
  EXPECT_THROW(AreaDb{path}, AreaDbError);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace mv
