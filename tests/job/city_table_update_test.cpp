// The city-table update: its status texts and full runs against a local server.
#include "job/city_table_update.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sites/site1/site1_city_page.h"
#include "support/rebuild_page_server.h"
#include "support/test_ca.h"
#include "text/page_file.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

TEST(RebuildTexts, Status) {
  EXPECT_EQ(Site1RebuildStatus(1), Sjis("県コード：1 取得中"));
  EXPECT_EQ(Site2RebuildStatus(3, 47), Sjis("3/47 取得中"));
}

// --- Runs against a local server ---------------------------------------------------------------

// A quoted city name and one that reads like a statement must be stored as they are.
constexpr const char* kQuoteName = "O'Hara町";
constexpr const char* kSqlName = "x'); DELETE FROM T01_AREA; --";

// Every row of `sql` with its columns joined by "|" (UTF-8).
std::vector<std::string> Rows(const std::string& dbPath, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
  std::vector<std::string> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int col = 0; col < sqlite3_column_count(s); ++col) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
      row += (col ? "|" : "") + std::string(text ? text : "");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// The rows of a city table as "AreaCode|CityName|CItyCode", in ID order; one prefecture's only
// when `areaCode` is given.
std::vector<std::string> CityRows(const std::string& dbPath, const std::string& table,
                                  int areaCode = 0) {
  std::string sql = "SELECT AreaCode, CityName, CItyCode FROM " + table;
  if (areaCode > 0)
    sql += " WHERE AreaCode = " + std::to_string(areaCode);
  return Rows(dbPath, sql + " ORDER BY ID");
}

std::vector<std::string> AreaRows(const std::string& dbPath) {
  return Rows(dbPath, "SELECT * FROM T01_AREA ORDER BY AreaCode");
}

class CityRebuildRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mv_rebuild_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    dbPath_ = (dir_ / "mv_data.db").string();
    fs::copy_file(MV_AREA_DB, dbPath_);
    settings_.pageFile = (dir_ / "tmp.dat").string();
    settings_.fetch.connectTimeoutMs = 2000;
    settings_.fetch.stallTimeoutMs = 2000;
    settings_.pace = 0;  // no waits between the attempts at a failing page

    ASSERT_FALSE(server_.Origin().empty());
    settings_.site1Origin = server_.Origin();
    settings_.site2Origin = server_.Origin();
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  RebuildSettings settings_;
  std::string dbPath_;
  // Pages by key ("pref=13" for site 1, the area alpha for site 2); a failing key gets a
  // response cut off in the middle of its body, which must not be stored.
  test::RebuildPageServer server_;

 private:
  fs::path dir_;
};

std::string Site1Page(const std::vector<std::pair<std::string, std::string>>& cities) {
  std::string page = "<html><body>\n<dl class=\"area\">\n";
  for (const auto& [code, name] : cities) {
    page += "  <dt><label><input type=\"checkbox\" value=\"" + code + "\"/>" + name +
            "(2)</label></dt>\n  <dd>2</dd>\n";
  }
  return page + "</dl>\n</body></html>\n";
}

std::string Site2Page(const std::vector<std::pair<std::string, std::string>>& cities) {
  std::string page = "<html><body>\n<ul>\n";
  for (const auto& [code, name] : cities) {
    page += "<li>\n<input type=\"checkbox\" name=\"p_shozaichi_cd[]\" value=\"" + code +
            "\">\n<label>\n<span>" + name + "(4)</span>\n</label>\n</li>\n";
  }
  return page + "</ul>\n</body></html>\n";
}

TEST_F(CityRebuildRun, Site1StoresEachPrefecturesCitiesAndSkipsAFailedOne) {
  server_.SetPage("pref=01", Site1Page({{"01101", "札幌市中央区"}, {"01202", "函館市"}}));
  server_.SetPage("pref=02", Site1Page({{"02201", "青森市"}}));
  server_.SetFailing("pref=02");
  server_.SetPage("pref=13",
                  Site1Page({{"13101", "千代田区"}, {"13901", kQuoteName}, {"13902", kSqlName}}));
  const std::vector<std::string> site2Before = CityRows(dbPath_, "T03_City");
  const std::vector<std::string> areasBefore = AreaRows(dbPath_);
  const std::vector<std::string> aomoriBefore = CityRows(dbPath_, "T02_City", 2);
  ASSERT_FALSE(aomoriBefore.empty());
  // A page left over from an earlier run must not stand in for a failed fetch either.
  std::ofstream(settings_.pageFile) << Site1Page({{"99999", "stale"}});

  std::vector<std::pair<int, int>> progress;
  AreaDb db(dbPath_);
  const RebuildSummary summary =
      RebuildSite1Cities(db, settings_, [&](int n, int total) { progress.emplace_back(n, total); });

  EXPECT_EQ(CityRows(dbPath_, "T02_City", 1),
            (std::vector<std::string>{"1|札幌市中央区|01101", "1|函館市|01202"}));
  // The prefecture whose page could not be fetched keeps its rows; the others are replaced.
  EXPECT_EQ(CityRows(dbPath_, "T02_City", 2), aomoriBefore);
  EXPECT_EQ(
      CityRows(dbPath_, "T02_City", 13),
      (std::vector<std::string>{"13|千代田区|13101", std::string("13|") + kQuoteName + "|13901",
                                std::string("13|") + kSqlName + "|13902"}));
  EXPECT_EQ(CityRows(dbPath_, "T02_City").size(), 5u + aomoriBefore.size());
  EXPECT_TRUE(summary.changed);
  EXPECT_EQ(CityRows(dbPath_, "T03_City"), site2Before);
  EXPECT_EQ(AreaRows(dbPath_), areasBefore);

  ASSERT_EQ(summary.prefectures.size(), 47u);
  EXPECT_EQ(summary.RowsAdded(), 5);
  EXPECT_EQ(summary.FailedAreaCodes(), std::vector<int>{2});
  EXPECT_EQ(summary.prefectures[0].rowsAdded, 2);
  EXPECT_EQ(summary.prefectures[12].rowsAdded, 3);
  EXPECT_TRUE(summary.prefectures[46].fetched);

  ASSERT_EQ(progress.size(), 47u);
  EXPECT_EQ(progress.front(), std::make_pair(1, 47));
  EXPECT_EQ(progress.back(), std::make_pair(47, 47));
  // The page cut short each time is asked for four times in all.
  ASSERT_EQ(server_.Requested().size(), 50u);
  EXPECT_EQ(server_.Requested()[0], "pref=01");
  EXPECT_EQ(server_.Requested()[4], "pref=02");
  EXPECT_EQ(server_.Requested()[15], "pref=13");
  EXPECT_EQ(server_.Requested()[49], "pref=47");
  EXPECT_TRUE(PageFileExists(settings_.pageFile));  // the last page is left in place
}

TEST_F(CityRebuildRun, Site2StoresEachPrefecturesCitiesAndSkipsAFailedOne) {
  server_.SetPage("hokkaido", Site2Page({{"01101", "札幌市中央区"}}));
  server_.SetPage("aomori", Site2Page({{"02201", "青森市"}}));
  server_.SetFailing("aomori");
  server_.SetPage("tokyo",
                  Site2Page({{"13101", "千代田区"}, {"13901", kQuoteName}, {"13902", kSqlName}}));
  server_.SetPage("okinawa", Site2Page({{"47201", "那覇市"}}));
  const std::vector<std::string> site1Before = CityRows(dbPath_, "T02_City");
  const std::vector<std::string> areasBefore = AreaRows(dbPath_);
  const std::vector<std::string> aomoriBefore = CityRows(dbPath_, "T03_City", 2);
  ASSERT_FALSE(aomoriBefore.empty());

  std::vector<std::pair<int, int>> progress;
  AreaDb db(dbPath_);
  const RebuildSummary summary =
      RebuildSite2Cities(db, settings_, [&](int p, int total) { progress.emplace_back(p, total); });

  // In prefecture order, the failed prefecture with the rows it had.
  std::vector<std::string> want = {"1|札幌市中央区|01101"};
  want.insert(want.end(), aomoriBefore.begin(), aomoriBefore.end());
  want.insert(want.end(), {"13|千代田区|13101", std::string("13|") + kQuoteName + "|13901",
                           std::string("13|") + kSqlName + "|13902", "47|那覇市|47201"});
  EXPECT_EQ(CityRows(dbPath_, "T03_City"), want);
  EXPECT_EQ(CityRows(dbPath_, "T02_City"), site1Before);
  EXPECT_EQ(AreaRows(dbPath_), areasBefore);

  EXPECT_EQ(summary.FailedAreaCodes(), std::vector<int>{2});
  EXPECT_EQ(summary.RowsAdded(), 5);
  ASSERT_EQ(progress.size(), 47u);
  EXPECT_EQ(progress.front(), std::make_pair(1, 47));
  EXPECT_EQ(progress.back(), std::make_pair(47, 47));
  ASSERT_EQ(server_.Requested().size(), 50u);
  EXPECT_EQ(server_.Requested()[0], "hokkaido");
  EXPECT_EQ(server_.Requested()[4], "aomori");
  EXPECT_EQ(server_.Requested()[49], "okinawa");
}

// A final answer outside 2xx is no page of cities, whatever its body holds (a 404 page that
// happens to hold a city line too): that prefecture fails and keeps its rows, is told to the
// caller, and the others are replaced.
TEST_F(CityRebuildRun, PagesAnsweredWithAnErrorKeepTheirPrefecturesRows) {
  struct Failed {
    int areaCode;
    const char* alpha;
    int status;
  };
  const Failed failed[] = {
      {3, "iwate", 400}, {5, "akita", 403}, {7, "fukushima", 404}, {9, "tochigi", 502}};
  for (int site : {1, 2}) {
    SCOPED_TRACE(site);
    server_.Clear();
    const std::string table = site == 1 ? "T02_City" : "T03_City";
    const auto key = [site](int n, const char* alpha) {
      return site == 1 ? (n < 10 ? "pref=0" : "pref=") + std::to_string(n) : std::string(alpha);
    };
    const auto page = [site](const std::string& code, const std::string& name) {
      return site == 1 ? Site1Page({{code, name}}) : Site2Page({{code, name}});
    };
    std::map<int, std::vector<std::string>> before;
    for (const Failed& f : failed) {
      before[f.areaCode] = CityRows(dbPath_, table, f.areaCode);
      ASSERT_FALSE(before[f.areaCode].empty());
      server_.SetPage(key(f.areaCode, f.alpha), page("99999", "誤りのページ"));
      server_.SetStatus(key(f.areaCode, f.alpha), f.status);
    }
    server_.SetPage(key(13, "tokyo"), page("13101", "千代田区"));
    std::vector<std::string> told;
    settings_.onPageFailed = [&](const std::string&, const FetchResult& last, int attempts) {
      told.push_back(last.cause + " x" + std::to_string(attempts));
    };

    AreaDb db(dbPath_);
    const RebuildSummary summary =
        site == 1 ? RebuildSite1Cities(db, settings_) : RebuildSite2Cities(db, settings_);

    EXPECT_TRUE(summary.changed);
    EXPECT_EQ(summary.FailedAreaCodes(), (std::vector<int>{3, 5, 7, 9}));
    EXPECT_EQ(told, (std::vector<std::string>{"HTTP 400 x1", "HTTP 403 x1", "HTTP 404 x1",
                                              "HTTP 502 x4"}));
    for (const Failed& f : failed)
      EXPECT_EQ(CityRows(dbPath_, table, f.areaCode), before[f.areaCode]) << f.status;
    EXPECT_EQ(CityRows(dbPath_, table, 13), (std::vector<std::string>{"13|千代田区|13101"}));
    EXPECT_TRUE(CityRows(dbPath_, table, 1).empty());  // an empty 200 page: no cities, as before
  }
}

// An https origin is asked over HTTPS, its port kept, for site 1 as for site 2.
TEST_F(CityRebuildRun, AnHttpsOriginIsAskedOverHttps) {
  const test::TestCa& ca = test::TheTestCa();
  ASSERT_TRUE(ca.ok) << "openssl could not make the test certificates";
  test::RebuildPageServer tls(true);
  ASSERT_EQ(tls.Origin().rfind("https://127.0.0.1:", 0), 0u);
  settings_.site1Origin = tls.Origin();
  settings_.site2Origin = tls.Origin();
  settings_.fetch.caFile = ca.caFile;
  tls.SetPage("pref=13", Site1Page({{"13101", "千代田区"}}));
  tls.SetPage("tokyo", Site2Page({{"13101", "千代田区"}}));
  AreaDb db(dbPath_);
  for (int site : {1, 2}) {
    SCOPED_TRACE(site);
    const RebuildSummary summary =
        site == 1 ? RebuildSite1Cities(db, settings_) : RebuildSite2Cities(db, settings_);
    EXPECT_TRUE(summary.changed);
    EXPECT_TRUE(summary.FailedAreaCodes().empty());
    EXPECT_EQ(CityRows(dbPath_, site == 1 ? "T02_City" : "T03_City", 13),
              (std::vector<std::string>{"13|千代田区|13101"}));
  }
  EXPECT_EQ(tls.Requested().size(), 94u);
  EXPECT_TRUE(server_.Requested().empty());
}

// Runs that must leave the table exactly as it was: nothing fetched, the site stopping to answer
// (five pages in a row), and a stop request in the middle of the run.
TEST_F(CityRebuildRun, RunsThatCannotFinishLeaveTheTableAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> failing;  // keys whose pages are cut short every time
    int stopAfter;                     // prefectures done before the stop flag is set; 0: never
    int wantVisited;
    bool wantStopped;
    bool wantEndedEarly;
  };
  const std::vector<std::string> everyPref = [] {
    std::vector<std::string> keys;
    for (int n = 1; n <= 47; ++n)
      keys.push_back((n < 10 ? "pref=0" : "pref=") + std::to_string(n));
    return keys;
  }();
  const Case cases[] = {
      {"nothing fetched", everyPref, 0, 5, false, true},
      {"five in a row", {"pref=03", "pref=04", "pref=05", "pref=06", "pref=07"}, 0, 7, false, true},
      {"stopped", {}, 11, 11, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Clear();
    for (const std::string& key : c.failing)
      server_.SetFailing(key);
    const std::vector<std::string> before = CityRows(dbPath_, "T02_City");
    StopFlag stop;
    RebuildSettings settings = settings_;
    settings.fetch.cancel = &stop;
    std::vector<std::string> failureLines;
    settings.onPageFailed = [&](const std::string& url, const FetchResult& last, int attempts) {
      failureLines.push_back(url + ": " + last.cause + " (" + std::to_string(attempts) + ")");
    };
    AreaDb db(dbPath_);
    const RebuildSummary summary = RebuildSite1Cities(db, settings, [&](int n, int) {
      if (n == c.stopAfter)
        stop.Set();
    });
    EXPECT_EQ(CityRows(dbPath_, "T02_City"), before);
    EXPECT_FALSE(summary.changed);
    EXPECT_EQ(summary.stopped, c.wantStopped);
    EXPECT_EQ(summary.endedUnreachable, c.wantEndedEarly);
    EXPECT_EQ(static_cast<int>(summary.prefectures.size()), c.wantVisited);
    EXPECT_EQ(failureLines.size(), c.failing.empty() ? 0u : 5u);
    if (!failureLines.empty()) {
      EXPECT_EQ(failureLines.back(),
                Site1CityDialogUrl(settings.site1Origin, c.wantVisited) + ": Body cut short (4)");
    }
  }
}

// The site-2 area pages go through the same download as a job's pages: a URL that holds the
// site-1 domain gets the Referer line.
TEST_F(CityRebuildRun, Site2PagesHoldingTheSite1DomainCarryTheReferer) {
  // The site-1 domain is the site-1 host without its leading label: "127.0.0.1", which the
  // site-2 URLs of the local server contain.
  settings_.site1Origin = "http://x.127.0.0.1";
  AreaDb db(dbPath_);
  RebuildSite2Cities(db, settings_);
  const std::vector<std::string> referers = server_.Referers();
  ASSERT_EQ(referers.size(), 47u);
  EXPECT_EQ(referers.front(), "https://x.127.0.0.1/search/");
}

TEST_F(CityRebuildRun, UnusableSettingsChangeNothing) {
  const std::vector<std::string> site1Before = CityRows(dbPath_, "T02_City");
  const std::vector<std::string> site2Before = CityRows(dbPath_, "T03_City");
  AreaDb db(dbPath_);
  RebuildSettings noOrigin = settings_;
  noOrigin.site1Origin.clear();
  noOrigin.site2Origin = "ftp://t.example";
  EXPECT_THROW(RebuildSite1Cities(db, noOrigin), RebuildError);
  EXPECT_THROW(RebuildSite2Cities(db, noOrigin), RebuildError);
  RebuildSettings noPageFile = settings_;
  noPageFile.pageFile.clear();
  EXPECT_THROW(RebuildSite1Cities(db, noPageFile), RebuildError);
  EXPECT_EQ(CityRows(dbPath_, "T02_City"), site1Before);
  EXPECT_EQ(CityRows(dbPath_, "T03_City"), site2Before);
  EXPECT_TRUE(server_.Requested().empty());
}

}  // namespace
}  // namespace mv
