// The site-1 crawler against a small directory site served on the loopback interface.
#include <httplib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "job/crawl_driver.h"
#include "job/crawl_job.h"
#include "job/job_host.h"
#include "support/serve_in_background.h"
#include "support/test_files.h"
#include "text/sjis_text.h"

namespace mv {
namespace {

using Lines = std::vector<std::string>;
using Columns = std::vector<std::string>;

// Runs every synchronised operation directly and keeps the status texts (in UTF-8).
class DirectHost : public JobHost {
 public:
  void Synchronize(const std::function<void()>& op) override { op(); }
  AreaDb& Database() override { throw std::logic_error("the crawler looks nothing up"); }
  void ProgressInit(CrawlJob&, int) override {}
  void ProgressStep(CrawlJob&) override {}
  void ProgressText(CrawlJob& job, const SjisText& text) override {
    texts.push_back(SjisToUtf8(text));
    if (onText)
      onText(job);
  }
  void Finish(CrawlJob&) override {}

  Lines texts;
  std::function<void(CrawlJob&)> onText;
};

// The pages of one fictional directory: an area page, a list page (both the same for every
// prefecture and city) and detail pages by office code. A code in `broken` answers with a
// response that breaks off before its body. `listPages`, when set, answers each result page
// by its number ("&page=N", 1 without one) and `brokenListPages` breaks some off; otherwise
// the one list page answers every number, as a site that ignores it.
class FakeSite1 {
 public:
  FakeSite1() {
    svr_.Get(R"(/search/velkan/agent/area/(\w+)/list)", [this](const httplib::Request& req,
                                                               httplib::Response& res) {
      const int number = req.has_param("page") ? std::stoi(req.get_param_value("page")) : 1;
      if (listPages) {
        Serve(req, res, listPages(number), brokenListPages.count(number) > 0);
      } else {
        Serve(req, res, listPage, brokenList);
      }
    });
    svr_.Get(R"(/search/velkan/agent/area/(\w+))",
             [this](const httplib::Request& req, httplib::Response& res) {
               Serve(req, res, areaPage, false);
             });
    svr_.Get(R"(/search/velkan/agent/(\w+))",
             [this](const httplib::Request& req, httplib::Response& res) {
               const std::string code = req.matches[1];
               Serve(req, res, detailPages[code], broken.count(code) > 0);
             });
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = test::ServeInBackground(svr_);
  }
  ~FakeSite1() {
    svr_.stop();
    thread_.join();
  }

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  Lines Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  void ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
  }

  std::string areaPage = "<html>area</html>\n";
  std::string listPage;
  bool brokenList = false;
  std::function<std::string(int)> listPages;
  std::set<int> brokenListPages;
  std::map<std::string, std::string> detailPages;
  std::map<std::string, bool> broken;
  std::function<void(const std::string&)> onRequest;  // sees each path before its answer

 private:
  void Serve(const httplib::Request& req, httplib::Response& res, const std::string& page,
             bool breakOff) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req.target);
    }
    if (onRequest)
      onRequest(req.target);
    if (breakOff) {
      res.set_content_provider(1000, "text/html",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    } else {
      res.set_content(page, "text/html; charset=UTF-8");
    }
  }

  httplib::Server svr_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  Lines requests_;
};

std::string Entry(const std::string& name, const std::string& code) {
  return "<div class=\"search-result-box\">\n<div class=\"agent-name\">" + name +
         "</div>\n<p class=\"room-detail-title\">TEL</p>\n<p>03-0000-" + code +
         "</p>\n<a class=\"btn detail-btn\" href=\"/search/velkan/agent/" + code +
         "/\">詳細</a>\n</div>\n";
}

std::string UnlinkedEntry(const std::string& name) {
  return "<div class=\"search-result-box\">\n<div class=\"agent-name\">" + name +
         "</div>\n<p class=\"room-detail-title\">TEL</p>\n<p>03-0000-0000</p>\n</div>\n";
}

std::string ListPage(const std::string& countLines, const std::vector<std::string>& entries) {
  std::string page = "<html>\n" + countLines;
  for (const std::string& e : entries)
    page += e;
  return page + "<div class=\"search-footer\">\n</div>\n</html>\n";
}

const char kCount3[] = "<p class=\"text-red\">\n3件\n</p>\n";

std::string CountLines(int count) {
  return "<p class=\"text-red\">\n" + std::to_string(count) + "件\n</p>\n";
}

// Result page `number` of a city whose offices "N1" … "Nn" are listed `perPage` a page; every
// `linkEvery`-th office (0: none) has a detail link (its code the number), the others none.
std::string NumberedListPage(int count, int total, int perPage, int number, int linkEvery) {
  std::vector<std::string> entries;
  for (int n = (number - 1) * perPage + 1; n <= std::min(total, number * perPage); ++n) {
    const std::string name = "N" + std::to_string(n);
    entries.push_back(linkEvery > 0 && n % linkEvery == 0 ? Entry(name, std::to_string(n))
                                                          : UnlinkedEntry(name));
  }
  return ListPage(CountLines(count), entries);
}

std::string DetailPage(const std::string& name, const std::string& tel) {
  return "<html>\n<p class=\"detail-item\">商号</p>\n<dd>" + name +
         "</dd>\n<p class=\"detail-item\">連絡先</p>\n<dd>[TEL]" + tel + "</dd>\n</html>\n";
}

// The fields of a record line ("v1","v2",...,"v17",) in UTF-8.
Columns SplitCsv(const std::string& line) {
  Columns out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t end = line.find("\",", pos + 1);
    if (line[pos] != '"' || end == std::string::npos)
      break;
    out.push_back(SjisToUtf8(line.substr(pos + 1, end - pos - 1)));
    pos = end + 2;
  }
  return out;
}

class Site1CrawlerTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "site1_crawler_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    job_ = std::make_shared<CrawlJob>();
    job_->pace = 0;
    job_->pageFile = dir_ + "/tmp.dat";
    job_->outputFile = dir_ + "/out.csv";
    job_->site1Origin = site_.Origin();
    job_->connectTimeoutMs = 2000;
    job_->stallTimeoutMs = 2000;
    // Cities of 東京都 (prefecture 13): 千代田区.
    job_->selection.prefecture = 13;
    job_->areaKey = Sjis("千代田区");
    job_->cityRows = {Sjis("13101,千代田区")};
    job_->cityRow = 0;
    job_->cityLabel = Sjis("東京都 - 千代田区");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Crawls the job's city and returns the record lines written, split into columns.
  std::vector<Columns> Crawl() {
    EXPECT_TRUE(job_->output.Create(job_->outputFile));
    CrawlDriver worker(job_, host_);
    CrawlSite1City(worker);
    job_->output.Close();
    std::vector<Columns> records;
    const std::string text = test::ReadFileBytes(job_->outputFile);
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) {
        ADD_FAILURE() << "line without CR LF";
        break;
      }
      records.push_back(SplitCsv(text.substr(pos, end - pos)));
      pos = end + 2;
    }
    return records;
  }

  std::string ListPath(const std::string& pp, const std::string& city) const {
    return "/search/velkan/agent/area/" + pp + "/list?limit=100&orderby=addr_sort&m_adr[]=" + city;
  }

  FakeSite1 site_;
  DirectHost host_;
  std::shared_ptr<CrawlJob> job_;
  std::string dir_;
};

TEST_F(Site1CrawlerTest, WritesAsManyOfficesAsReportedEachFromItsOwnPage) {
  site_.listPage = ListPage(
      kCount3, {Entry("(株)第一不動産", "101"), Entry("第二不動産", "102"),
                UnlinkedEntry("(有)サンプル住宅"), Entry("第四", "104"), Entry("第五", "105")});
  site_.detailPages["101"] = DetailPage("(株)第一不動産", "03-1111-1111");
  site_.detailPages["102"] = DetailPage("第二不動産", "03-2222-2222");
  site_.broken["102"] = true;

  const std::vector<Columns> records = Crawl();

  const std::string origin = site_.Origin();
  const std::string listUrl = origin + ListPath("13", "13101");
  ASSERT_EQ(records.size(), 3u);
  Columns first(17), second(17), third(17);
  first[0] = "101";
  first[1] = "株式会社第一不動産";
  first[6] = "03-1111-1111";
  first[16] = origin + "/search/velkan/agent/101";
  // The failed fetch reads as an empty page, never as the page fetched before it.
  second[0] = "102";
  second[16] = origin + "/search/velkan/agent/102";
  third[0] = "－";
  third[1] = "有限会社サンプル住宅";
  third[6] = "03-0000-0000";
  third[16] = listUrl + "&page=1";
  EXPECT_EQ(records[0], first);
  EXPECT_EQ(records[1], second);
  EXPECT_EQ(records[2], third);

  // The broken page is asked for four times in all, then its office is an incomplete record.
  const std::string broken = "/search/velkan/agent/102";
  EXPECT_EQ(site_.Requests(), (Lines{"/search/velkan/agent/area/13", ListPath("13", "13101"),
                                     "/search/velkan/agent/101", broken, broken, broken, broken}));
  EXPECT_EQ(job_->pagesRequested, 4);
  EXPECT_EQ(job_->pagesFetched, 3);
  EXPECT_EQ(job_->pagesFailed, 1);
  EXPECT_EQ(job_->retries, 3);
  EXPECT_EQ(job_->incompleteRecords, 1);
  EXPECT_EQ(job_->lastFailure.kind, FetchFailure::kBodyCutShort);
  EXPECT_EQ(host_.texts,
            (Lines{"東京都 - 千代田区 : 1/3件 取得中...", "東京都 - 千代田区 : 2/3件 取得中...",
                   "東京都 - 千代田区 : 3/3件 取得中..."}));
  EXPECT_EQ(job_->status, JobStatus::kOfficesWritten);
}

TEST_F(Site1CrawlerTest, AllPrefectureModeTakesThePrefectureFromTheAreaKey) {
  job_->selection.prefecture = 0;
  job_->areaKey = "1";
  job_->cityRows = {Sjis("01202,函館市"), Sjis("01101,札幌市中央区")};
  job_->cityRow = 1;
  job_->cityLabel = Sjis("北海道 - 札幌市中央区");
  site_.listPage = ListPage("<p class=\"other\">\n1件\n</p>\n", {UnlinkedEntry("x")});

  EXPECT_TRUE(Crawl().empty());  // no count line: nothing is taken from the page
  EXPECT_EQ(site_.Requests(), (Lines{"/search/velkan/agent/area/01", ListPath("01", "01101")}));
  EXPECT_EQ(host_.texts, (Lines{"北海道 - 札幌市中央区 : 0/0件 取得中..."}));
}

TEST_F(Site1CrawlerTest, FailedListFetchNeverReadsTheAreaPage) {
  // The area page fetched just before looks like a list with one office.
  site_.areaPage = ListPage(kCount3, {UnlinkedEntry("area")});
  site_.brokenList = true;

  EXPECT_TRUE(Crawl().empty());
  EXPECT_EQ(host_.texts, (Lines{"東京都 - 千代田区 : 一覧ページを取得できませんでした"}));
}

TEST_F(Site1CrawlerTest, StopAfterAnOfficeEndsTheCity) {
  site_.listPage = ListPage(kCount3, {Entry("A", "101"), Entry("B", "102"), Entry("C", "103")});
  site_.detailPages["101"] = DetailPage("A", "03-1");
  host_.onText = [](CrawlJob& job) { job.stopRequested.Set(); };

  const std::vector<Columns> records = Crawl();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][0], "101");
  EXPECT_EQ(site_.Requests().size(), 3u);  // area, list, one detail page
  EXPECT_EQ(host_.texts.size(), 1u);
}

// A stop while an office's detail page is fetched writes nothing for the office and does not
// count it as incomplete: its city is unfinished, and a resumed job reads it again.
TEST_F(Site1CrawlerTest, AStopInsideADetailPageWritesNothingForTheOffice) {
  for (const bool pageArrives : {true, false}) {
    SCOPED_TRACE(pageArrives ? "the page arrives" : "the page breaks off");
    SetUp();
    site_.listPage = ListPage(kCount3, {Entry("A", "101"), Entry("B", "102"), Entry("C", "103")});
    site_.detailPages["101"] = DetailPage("A", "03-1");
    site_.detailPages["102"] = DetailPage("B", "03-2");
    site_.broken["102"] = !pageArrives;
    site_.onRequest = [this](const std::string& path) {
      if (path.find("/agent/102") != std::string::npos)
        job_->stopRequested.Set();
    };

    const std::vector<Columns> records = Crawl();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0], "101");
    EXPECT_EQ(job_->officesHandled, 1);
    EXPECT_EQ(job_->incompleteRecords, 0);
  }
}

TEST_F(Site1CrawlerTest, WithoutAnOriginNothingIsRequested) {
  job_->site1Origin.clear();
  site_.listPage = ListPage(kCount3, {UnlinkedEntry("x")});

  EXPECT_TRUE(Crawl().empty());
  EXPECT_TRUE(site_.Requests().empty());
  EXPECT_EQ(job_->pagesRequested, 1);  // counts as a site that could not be reached
  EXPECT_EQ(job_->pagesFetched, 0);
  EXPECT_EQ(host_.texts, (Lines{"東京都 - 千代田区 : 一覧ページを取得できませんでした"}));
}

// --- the result pages after the first -----------------------------------------------------

class Site1LaterPagesTest : public Site1CrawlerTest {
 protected:
  // The list pages requested, as their page numbers (1 for the list URL itself).
  std::vector<int> ListPagesRequested() {
    std::vector<int> numbers;
    const std::string list = ListPath("13", "13101");
    for (const std::string& target : site_.Requests()) {
      if (target == list)
        numbers.push_back(1);
      else if (target.rfind(list + "&page=", 0) == 0)
        numbers.push_back(std::stoi(target.substr(list.size() + 6)));
    }
    return numbers;
  }
  static std::vector<int> Pages(int from, int to) {
    std::vector<int> numbers;
    for (int n = from; n <= to; ++n)
      numbers.push_back(n);
    return numbers;
  }
};

TEST_F(Site1LaterPagesTest, ACityOf250IsReadWholeFromItsThreePages) {
  job_->allPages = true;
  site_.listPages = [](int number) { return NumberedListPage(250, 250, 100, number, 40); };
  for (const char* code : {"40", "80", "120", "160", "200", "240"})
    site_.detailPages[code] = DetailPage(std::string("N") + code, "03-1");

  const std::vector<Columns> records = Crawl();

  ASSERT_EQ(records.size(), 250u);
  const std::string listUrl = site_.Origin() + ListPath("13", "13101");
  // Each office in list order; one without a link records the page that held it.
  for (const int n : {1, 99, 101, 199, 201, 250}) {
    SCOPED_TRACE(n);
    const Columns& r = records[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(r[0], "－");
    EXPECT_EQ(r[1], "N" + std::to_string(n));
    EXPECT_EQ(r[16], listUrl + "&page=" + std::to_string((n - 1) / 100 + 1));
  }
  EXPECT_EQ(records[119][0], "120");
  EXPECT_EQ(records[119][16], site_.Origin() + "/search/velkan/agent/120");
  EXPECT_EQ(ListPagesRequested(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(job_->officesHandled, 250);
  EXPECT_EQ(host_.texts.back(), "東京都 - 千代田区 : 250/250件 取得中...");
  EXPECT_EQ(job_->citiesOverFirstPage, 0);
  EXPECT_EQ(job_->officesNotRead, 0);
  EXPECT_EQ(job_->pagesFailed, 0);
}

TEST_F(Site1LaterPagesTest, TheWalkEndsWhereTheSiteRunsOutOfPages) {
  // Offices "N1", "N2", … listed 3 a page; the pages answer by their number unless `pages` says
  // otherwise.
  struct Case {
    const char* name;
    bool allPages;
    int count;                              // the offices the first page reports
    int total;                              // the offices the numbered pages list
    std::function<std::string(int)> pages;  // null: the numbered pages
    std::set<int> broken;                   // pages that break off at every attempt
    std::vector<int> wantPages;
    int wantRecords;
    const char* wantLast;  // the last record's company name
    int wantFailed;
  };
  const Case cases[] = {
      {"the default job reads the first page only", false, 8, 8, nullptr, {}, {1}, 3, "N3", 0},
      {"at the reported count", true, 7, 9, nullptr, {}, {1, 2, 3}, 7, "N7", 0},
      {"at a page without an office entry", true, 8, 5, nullptr, {}, {1, 2, 3}, 5, "N5", 0},
      {"at a page whose first office is the page before's",
       true,
       8,
       8,
       [](int number) { return NumberedListPage(8, 8, 3, number == 3 ? 2 : number, 0); },
       {},
       {1, 2, 3},
       6,
       "N6",
       0},
      {"at the first repeat of a site that ignores the number",
       true,
       8,
       8,
       [](int) { return NumberedListPage(8, 8, 3, 1, 1); },
       {},
       {1, 2},
       3,
       "N3",
       0},
      {"past a page that failed, counted",
       true,
       8,
       8,
       nullptr,
       {2},
       {1, 2, 2, 2, 2, 3, 4},
       5,
       "N8",
       1},
      {"after the hundredth page", true, 1000, 1000, nullptr, {}, Pages(1, 100), 300, "N300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    site_.ClearRequests();
    for (int n = 1; n <= 3; ++n)
      site_.detailPages[std::to_string(n)] = DetailPage("N" + std::to_string(n), "03-1");
    job_->allPages = c.allPages;
    const int count = c.count, total = c.total;
    site_.listPages = c.pages ? c.pages : [count, total](int number) {
      return NumberedListPage(count, total, 3, number, 0);
    };
    site_.brokenListPages = c.broken;

    const std::vector<Columns> records = Crawl();

    EXPECT_EQ(ListPagesRequested(), c.wantPages);
    ASSERT_EQ(static_cast<int>(records.size()), c.wantRecords);
    EXPECT_EQ(records.back()[1], c.wantLast);
    EXPECT_EQ(job_->pagesFailed, c.wantFailed);
    // What is still missing is reported, once for the city.
    EXPECT_EQ(job_->citiesOverFirstPage, c.count > c.wantRecords ? 1 : 0);
    EXPECT_EQ(job_->officesNotRead, c.count - c.wantRecords);
  }
}

TEST_F(Site1LaterPagesTest, StopBetweenPagesAsksForNoFurtherPage) {
  job_->allPages = true;
  site_.listPages = [](int number) { return NumberedListPage(8, 8, 3, number, 0); };
  host_.onText = [](CrawlJob& job) {
    if (job.officesHandled == 3)  // the last office of the first page
      job.stopRequested.Set();
  };

  EXPECT_EQ(Crawl().size(), 3u);
  EXPECT_EQ(ListPagesRequested(), (std::vector<int>{1}));
  // The city was cut short: a resumed job reads it again and counts it then.
  EXPECT_EQ(job_->citiesOverFirstPage, 0);
  EXPECT_EQ(job_->officesNotRead, 0);
}

}  // namespace
}  // namespace mv
