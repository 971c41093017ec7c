// rebuild-cities against the sample directory server: each command refills its own city table
// with exactly the cities the server's pages list.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/sample_site_process.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = MV_CLI_PATH;
const std::string kDb = MV_AREA_DB;
const std::string kSampleSite = MV_SAMPLE_SITE_PATH;

void Exec(const std::string& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message);
  const std::string error = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(handle);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

// The rows of a city table in ID order, as `sample-site cities` prints them.
std::string TableLines(const std::string& db, const std::string& table) {
  sqlite3* handle = nullptr;
  std::string lines;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT AreaCode, CItyCode, CityName FROM " + table + " ORDER BY ID";
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        lines += std::to_string(sqlite3_column_int(stmt, 0)) + "\t" +
                 reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + "\t" +
                 reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)) + "\n";
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(handle);
  return lines;
}

class CliRebuild : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kSampleSite))
      GTEST_SKIP() << "sample-site is not built";
    dir_ = testing::TempDir() + "mv_rebuild_" + std::to_string(::getpid());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

TEST_F(CliRebuild, EachSiteRefillsItsOwnTableWithTheCitiesItsPagesList) {
  // The server's database lists other cities for site 2 than for site 1, so a command that
  // reads the wrong site or writes the wrong table shows. A name with a count-like
  // parenthesis is cut there, as the pages' counts are.
  const std::string served = dir_ + "/served.db", rebuilt = dir_ + "/rebuilt.db";
  fs::copy_file(kDb, served);
  fs::copy_file(kDb, rebuilt);
  Exec(served,
       "DELETE FROM T03_City WHERE AreaCode = 47;"
       "UPDATE T03_City SET CityName = CityName || '(旧)' WHERE CItyCode = '13101';");
  // Rows the rebuild must replace, not keep.
  Exec(rebuilt,
       "DELETE FROM T02_City; DELETE FROM T03_City;"
       "INSERT INTO T02_City (AreaCode, CityName, CItyCode) VALUES (1, 'old', '00000');"
       "INSERT INTO T03_City (AreaCode, CityName, CItyCode) VALUES (1, 'old', '00000');");
  const std::string junk = "1\t00000\told\n";

  SampleSiteProcess server(kSampleSite, served);
  ASSERT_TRUE(server.ok());
  struct Step {
    int site;
    const char* table;
    const char* other;
  };
  for (const Step& step : {Step{1, "T02_City", "T03_City"}, Step{2, "T03_City", "T02_City"}}) {
    SCOPED_TRACE("site " + std::to_string(step.site));
    const std::string otherBefore = TableLines(rebuilt, step.other);
    const ProcessResult run = RunProcess(
        kCli, {"rebuild-cities", "--site", std::to_string(step.site), "--site1-origin",
               server.site1Origin(), "--site2-origin", server.site2Origin(), "--db", rebuilt});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Done."), std::string::npos);
    const ProcessResult predicted =
        RunProcess(kSampleSite, {"cities", "--site", std::to_string(step.site), "--db", served});
    ASSERT_EQ(predicted.exitCode, 0) << predicted.err;
    ASSERT_NE(predicted.out.find("\t13101\t千代田区\n"), std::string::npos);
    const std::string table = TableLines(rebuilt, step.table);
    EXPECT_TRUE(table == predicted.out)
        << step.table << " holds " << table.size() << " bytes of rows, the pages list "
        << predicted.out.size();
    EXPECT_EQ(TableLines(rebuilt, step.other), otherBefore) << step.other << " was changed";
  }
  EXPECT_EQ(TableLines(rebuilt, "T02_City").find(junk), std::string::npos);
  // Site 2's table lacks the cities the served database dropped.
  EXPECT_EQ(TableLines(rebuilt, "T03_City").find("\n47\t"), std::string::npos);
  EXPECT_NE(TableLines(rebuilt, "T02_City").find("\n47\t"), std::string::npos);
}

}  // namespace
}  // namespace mv::test
