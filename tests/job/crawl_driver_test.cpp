// The job driver over a recording host and recording crawlers, with a real area database.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "areadb/area_db.h"
#include "job/crawl_driver.h"
#include "job/office_output.h"
#include "job/page_fetcher.h"
#include "officefile/office_record.h"
#include "support/serve_in_background.h"
#include "support/test_files.h"

namespace mv {
namespace {

using Events = std::vector<std::string>;

// Stands in for the window: runs synchronised operations directly and records, in UTF-8, every
// call the driver makes on it. Database and progress calls outside a synchronised operation are
// failures.
class RecordingHost : public JobHost {
 public:
  explicit RecordingHost(const std::string& dbPath) : db_(dbPath) {}

  void Synchronize(const std::function<void()>& op) override {
    inSync_ = true;
    try {
      op();
    } catch (...) {
      inSync_ = false;
      throw;
    }
    inSync_ = false;
  }
  AreaDb& Database() override {
    Check("db");
    return db_;
  }
  void ProgressInit(CrawlJob&, int maximum) override { Check("init " + std::to_string(maximum)); }
  void ProgressStep(CrawlJob&) override { Check("step"); }
  void ProgressText(CrawlJob&, const SjisText& text) override { Check("text " + SjisToUtf8(text)); }
  void Finish(CrawlJob& job) override {
    Check("finish");
    EXPECT_FALSE(job.running);
    EXPECT_FALSE(job.output.IsOpen());  // the file is closed before the completion path runs
    if (onFinish)
      onFinish(job);
  }

  // Told outside synchronised operations, as they happen.
  void RequestDone(CrawlJob&, const std::string& url, const FetchResult& attempt) override {
    requests.push_back(url + " " + attempt.cause);
  }
  void PageFailed(CrawlJob&, const std::string& url, const FetchResult& last,
                  int attempts) override {
    failures.push_back(url + ": " + last.cause + " (" + std::to_string(attempts) + ")");
  }

  Events events;
  Events requests;
  Events failures;
  std::function<void(CrawlJob&)> onFinish;  // looks at the job's files as the window would

 private:
  void Check(const std::string& event) {
    EXPECT_TRUE(inSync_) << event << " outside a synchronised operation";
    events.push_back(event);
  }

  AreaDb db_;
  bool inSync_ = false;
};

// A crawl as the recording crawlers see it.
std::string CrawlEvent(const char* site, int index, const std::string& label,
                       const std::string& row, const std::string& alpha) {
  return std::string(site) + " #" + std::to_string(index) + " " + label + " [" + row + "] " + alpha;
}

// The cities the jobs below run on: 東京都 with five (one name holding a comma, one name listed
// twice), 神奈川県 with one, 北海道 with none.
void WriteCityFixture(const std::string& path) {
  AreaDb db(path);
  db.DeleteSite1Cities();
  db.InsertSite1City(13, Sjis("千代田区"), "13101");
  db.InsertSite1City(13, Sjis("中央区"), "13102");
  db.InsertSite1City(13, Sjis("港区"), "13103");
  db.InsertSite1City(13, Sjis("見本,町"), "13901");
  db.InsertSite1City(13, Sjis("港区"), "13902");
  db.InsertSite1City(14, Sjis("横浜市鶴見区"), "14101");
}

class JobDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    // Named after the test, so that tests run side by side do not share files.
    const std::string dir = testing::TempDir() + "mv_job_driver_" +
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    dbPath_ = dir + ".db";
    std::filesystem::copy_file(MV_AREA_DB, dbPath_,
                               std::filesystem::copy_options::overwrite_existing);
    WriteCityFixture(dbPath_);
    host_ = std::make_unique<RecordingHost>(dbPath_);
    job_ = std::make_shared<CrawlJob>();
    job_->outputFile = dir + ".csv";
    job_->pageFile = dir + "_tmp.dat";
    job_->pace = 0;
    std::remove(job_->outputFile.c_str());
    std::remove(job_->pageFile.c_str());
  }
  void TearDown() override {
    host_.reset();
    std::remove(dbPath_.c_str());
    if (!job_)
      return;  // SetUp failed before the job was made
    std::remove(job_->outputFile.c_str());
    std::remove(job_->pageFile.c_str());
  }

  // A fresh job, host and database for the next case of a table.
  void Reset() {
    TearDown();
    SetUp();
  }

  // The given prefectures (1-based, in list order).
  void SelectPrefectures(std::initializer_list<int> chosen, bool site1) {
    Selection& s = job_->selection;
    s = Selection{};
    s.site = site1 ? Site::kMiravel : Site::kTesska;
    s.prefectures = chosen;
  }

  // Cities of 東京都 with the given (UTF-8) names.
  void SelectTokyoCities(const std::vector<std::string>& names, bool site1) {
    SelectPrefectures({}, site1);
    Selection& s = job_->selection;
    s.prefecture = 13;
    for (const std::string& n : names)
      s.cities.push_back(Sjis(n));
  }

  // Crawlers that record each call and then run `then` (may be empty).
  SiteCrawlers Recorders(const std::function<void(CrawlDriver&)>& then = {}) {
    auto record = [this, then](const char* site) {
      return [this, then, site](CrawlDriver& w) {
        CrawlJob& job = w.Job();
        host_->events.push_back(
            CrawlEvent(site, job.cityRow, SjisToUtf8(job.cityLabel),
                       SjisToUtf8(job.cityRows.at(static_cast<std::size_t>(job.cityRow))),
                       SjisToUtf8(job.prefectureAlpha)));
        // Marks the prefecture name as seen: it shows again only when it is looked up again.
        job.prefectureAlpha = "-";
        if (then)
          then(w);
      };
    };
    return SiteCrawlers{record("site1"), record("site2")};
  }

  // Runs the job on the test's thread.
  void Run(SiteCrawlers crawlers) {
    auto worker = std::make_shared<CrawlDriver>(job_, *host_, std::move(crawlers));
    worker->Execute();
  }

  std::string Header() const { return CsvHeaderLine() + "\r\n"; }

  std::string dbPath_;
  std::unique_ptr<RecordingHost> host_;
  std::shared_ptr<CrawlJob> job_;
};

TEST_F(JobDriverTest, AllPrefectureModeCrawlsEveryCityOfEachTickedPrefecture) {
  for (const bool site1 : {true, false}) {
    SCOPED_TRACE(site1 ? "site 1" : "site 2");
    Reset();
    SelectPrefectures({1, 13, 14}, site1);
    Run(Recorders());
    const char* s = site1 ? "site1" : "site2";
    // Site 2 looks the prefecture's name up once per prefecture, after the bar has moved.
    const Events alpha = site1 ? Events{} : Events{"db"};
    // The prefectures' names are read once, for the status labels; 北海道 has no cities, the bar
    // still moves.
    Events want = {"db", "init 3", "db", "step"};
    want.insert(want.end(), alpha.begin(), alpha.end());
    want.insert(want.end(), {"db", "step"});
    want.insert(want.end(), alpha.begin(), alpha.end());
    const std::string tokyo = site1 ? "" : "tokyo", seen = "-";
    want.push_back(CrawlEvent(s, 0, "東京都 - 千代田区", "13101,千代田区", tokyo));
    want.push_back(CrawlEvent(s, 1, "東京都 - 中央区", "13102,中央区", seen));
    want.push_back(CrawlEvent(s, 2, "東京都 - 港区", "13103,港区", seen));
    want.push_back(CrawlEvent(s, 3, "東京都 - 見本,町", "13901,見本,町", seen));
    want.push_back(CrawlEvent(s, 4, "東京都 - 港区", "13902,港区", seen));
    want.insert(want.end(), {"db", "step"});
    want.insert(want.end(), alpha.begin(), alpha.end());
    want.push_back(CrawlEvent(s, 0, "神奈川県 - 横浜市鶴見区", "14101,横浜市鶴見区",
                              site1 ? "-" : "kanagawa"));
    want.push_back("finish");
    EXPECT_EQ(host_->events, want);
    EXPECT_EQ(job_->status, JobStatus::kNothingWritten);
    EXPECT_EQ(test::ReadFileBytes(job_->outputFile), Header());
  }
}

TEST_F(JobDriverTest, OnePrefectureModeCrawlsTheFirstRowOfEachChosenCity) {
  for (const bool site1 : {true, false}) {
    SCOPED_TRACE(site1 ? "site 1" : "site 2");
    Reset();
    SelectTokyoCities({"千代田区", "港区", "消えた区"}, site1);
    Run(Recorders([](CrawlDriver& w) {
      w.Job().officesReported = 3;
      w.Job().officesHandled = 1;
      w.SyncProgressText();
    }));
    const char* s = site1 ? "site1" : "site2";
    Events want = {"db", "init 3"};  // the prefectures' names, for the status labels
    if (!site1)
      want.push_back("db");  // the prefecture's name in URLs, once for the whole job
    want.insert(want.end(), {"db", "step"});
    want.push_back(CrawlEvent(s, 0, "東京都 - 千代田区", "13101,千代田区", site1 ? "" : "tokyo"));
    want.push_back("text 東京都 - 千代田区 : 1/3件 取得中...");
    want.insert(want.end(), {"db", "step"});
    want.push_back(CrawlEvent(s, 0, "東京都 - 港区", "13103,港区", "-"));
    want.push_back("text 東京都 - 港区 : 1/3件 取得中...");
    want.insert(want.end(), {"db", "step", "finish"});  // 消えた区 has no row: skipped
    EXPECT_EQ(host_->events, want);
  }
}

TEST_F(JobDriverTest, StopDuringTheSecondCityEndsTheJobKeepingItsLines) {
  struct Case {
    const char* name;
    std::function<void()> select;
  };
  const Case cases[] = {
      {"one prefecture",
       [&] {
         SelectTokyoCities({"千代田区", "中央区", "港区", "見本,町", "港区"}, true);
       }},
      {"all prefectures",
       [&] {
         SelectPrefectures({13, 14}, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.select();
    int crawls = 0;
    Run(Recorders([&](CrawlDriver& w) {
      OfficeRecord r;
      r[kColCompanyCode] = std::to_string(++crawls);
      WriteOfficeRecord(w.Job(), r);
      if (crawls == 2)
        w.Terminate();
    }));
    EXPECT_EQ(crawls, 2);
    EXPECT_EQ(std::count(host_->events.begin(), host_->events.end(), "finish"), 1);
    EXPECT_EQ(host_->events.back(), "finish");
    OfficeRecord one, two;
    one[kColCompanyCode] = "1";
    two[kColCompanyCode] = "2";
    EXPECT_EQ(test::ReadFileBytes(job_->outputFile),
              Header() + FormatOfficeLine(one) + "\r\n" + FormatOfficeLine(two) + "\r\n");
    EXPECT_EQ(job_->status, JobStatus::kOfficesWritten);
  }
}

TEST_F(JobDriverTest, EmptyJobWritesOnlyTheHeader) {
  SelectPrefectures({}, true);
  Run(Recorders());
  EXPECT_EQ(host_->events, (Events{"db", "init 0", "finish"}));
  EXPECT_EQ(test::ReadFileBytes(job_->outputFile), Header());
  EXPECT_EQ(job_->status, JobStatus::kNothingWritten);
}

TEST_F(JobDriverTest, OutcomeFollowsWhatTheCrawlersReached) {
  const std::string unreachable =
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/list";
  struct Case {
    const char* name;
    std::function<void(CrawlDriver&)> crawl;
    JobStatus want;
  };
  const Case cases[] = {
      {"nothing requested", [](CrawlDriver&) {}, JobStatus::kNothingWritten},
      {"no page fetched", [&](CrawlDriver& w) { EXPECT_FALSE(FetchJobPage(w, unreachable)); },
       JobStatus::kUnreachable},
      {"pages fetched, no office",
       [](CrawlDriver& w) {
         ++w.Job().pagesRequested;
         ++w.Job().pagesFetched;
       },
       JobStatus::kNothingWritten},
      {"an office written",
       [](CrawlDriver& w) {
         ++w.Job().pagesRequested;
         WriteOfficeRecord(w.Job(), OfficeRecord{});
       },
       JobStatus::kOfficesWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SelectTokyoCities({"千代田区", "港区"}, false);
    job_->connectTimeoutMs = 2000;
    Run(Recorders([&](CrawlDriver& w) {
      std::ofstream(job_->pageFile) << "page";  // a page left behind
      c.crawl(w);
    }));
    EXPECT_EQ(job_->status, c.want);
    EXPECT_FALSE(std::filesystem::exists(job_->pageFile));  // removed at the end of the job
    EXPECT_EQ(host_->events.back(), "finish");
  }
}

TEST_F(JobDriverTest, OutputThatCannotBeCreatedEndsTheJob) {
  SelectPrefectures({13}, true);
  job_->outputFile = testing::TempDir() + "mv_no_such_folder/out.csv";
  int crawls = 0;
  Run(Recorders([&](CrawlDriver&) { ++crawls; }));
  EXPECT_EQ(job_->status, JobStatus::kOutputFailed);
  EXPECT_NE(job_->outputError.find(job_->outputFile), std::string::npos) << job_->outputError;
  EXPECT_EQ(crawls, 0);
  EXPECT_EQ(host_->events, Events{"finish"});
}

// A workbook target: the completion path (which offers to open the file) runs once the workbook
// is in place and its journal gone; a workbook that cannot be put in place is an output failure
// naming it, with the system's reason for the window's message, and the journal stays.
TEST_F(JobDriverTest, AWorkbookIsInPlaceWhenTheCompletionPathRuns) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "a folder where the workbook goes" : "a workbook");
    Reset();
    SelectTokyoCities({"千代田区", "港区"}, true);
    const std::string book = job_->outputFile + ".Xlsx", journal = book + ".miravel-journal";
    job_->outputFile = book;
    if (blocked)
      std::filesystem::create_directory(book);
    bool bookAtFinish = false, journalAtFinish = false;
    host_->onFinish = [&](CrawlJob&) {
      bookAtFinish = std::filesystem::is_regular_file(book);
      journalAtFinish = std::filesystem::exists(journal);
    };
    Run(Recorders([](CrawlDriver& w) { WriteOfficeRecord(w.Job(), OfficeRecord{}); }));
    EXPECT_EQ(bookAtFinish, !blocked);
    EXPECT_EQ(journalAtFinish, blocked);
    if (blocked) {
      EXPECT_EQ(job_->status, JobStatus::kOutputFailed);
      EXPECT_NE(job_->outputError.find("cannot write " + book), std::string::npos)
          << job_->outputError;
      EXPECT_NE(job_->outputErrno, 0);
      EXPECT_EQ(test::ReadFileBytes(journal), Header() + FormatOfficeLine(OfficeRecord{}) + "\r\n" +
                                                  FormatOfficeLine(OfficeRecord{}) + "\r\n");
    } else {
      EXPECT_EQ(job_->status, JobStatus::kOfficesWritten);
      EXPECT_TRUE(job_->outputError.empty()) << job_->outputError;
    }
    std::filesystem::remove_all(book);
    std::filesystem::remove(journal);
    std::filesystem::remove(book + ".miravel-resume");
  }
}

TEST_F(JobDriverTest, ErrorEscapingACrawlerStillReachesTheCompletionPath) {
  SelectTokyoCities({"千代田区", "港区"}, true);
  Run(Recorders([&](CrawlDriver& w) {
    WriteOfficeRecord(w.Job(), OfficeRecord{});
    throw std::runtime_error("parser broke");
  }));
  EXPECT_EQ(job_->errorMessage, "parser broke");
  EXPECT_EQ(std::count(host_->events.begin(), host_->events.end(), "finish"), 1);
  EXPECT_EQ(host_->events.back(), "finish");
  EXPECT_EQ(test::ReadFileBytes(job_->outputFile),
            Header() + FormatOfficeLine(OfficeRecord{}) + "\r\n");
  EXPECT_EQ(job_->status, JobStatus::kOfficesWritten);
}

// Pages that fail one after another: the fifth in a row ends the job as unreachable, the lines
// written before are kept, and the host hears of every request and every failed page.
TEST_F(JobDriverTest, FivePagesInARowFailingEndTheJobEarlyAsUnreachable) {
  httplib::Server site;
  site.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("page", "text/html");
  });
  const int port = site.bind_to_any_port("127.0.0.1");
  std::thread serving = test::ServeInBackground(site);
  const std::string ok = "http://127.0.0.1:" + std::to_string(port) + "/ok";
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/list";

  SelectTokyoCities({"千代田区", "港区"}, true);
  int cities = 0;
  Run(Recorders([&](CrawlDriver& w) {
    ++cities;
    EXPECT_TRUE(FetchJobPage(w, ok));
    WriteOfficeRecord(w.Job(), OfficeRecord{});
    // One failure, a page that arrives (the count starts again), then failures until the end.
    EXPECT_FALSE(FetchJobPage(w, refused));
    EXPECT_TRUE(FetchJobPage(w, ok));
    for (int i = 0; i < 8 && !w.Terminated(); ++i)
      FetchJobPage(w, refused);
  }));
  site.stop();
  serving.join();

  EXPECT_EQ(cities, 1);  // the second city is not started
  EXPECT_EQ(job_->status, JobStatus::kUnreachable);
  EXPECT_TRUE(job_->endedUnreachable);
  EXPECT_EQ(job_->pagesRequested, 8);
  EXPECT_EQ(job_->pagesFetched, 2);
  EXPECT_EQ(job_->pagesFailed, 6);
  EXPECT_EQ(job_->retries, 6 * 3);
  EXPECT_EQ(job_->lastFailure.kind, FetchFailure::kConnectionRefused);
  const std::string failure = refused + ": Connection refused (4)";
  EXPECT_EQ(host_->failures, Events(6, failure));
  EXPECT_EQ(host_->requests.size(), 2u + 6u * 4u);
  EXPECT_EQ(host_->requests.front(), ok + " ");
  EXPECT_EQ(test::ReadFileBytes(job_->outputFile),
            Header() + FormatOfficeLine(OfficeRecord{}) + "\r\n");
}

TEST_F(JobDriverTest, StartRunsTheJobOnItsOwnThreadThatTheOwnerJoins) {
  SelectTokyoCities({"千代田区"}, true);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id crawlThread, endedThread;
  std::atomic<bool> release{false};
  CrawlDriver worker(job_, *host_, Recorders([&](CrawlDriver&) {
                       crawlThread = std::this_thread::get_id();
                       while (!release)
                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     }));
  worker.Start([&] { endedThread = std::this_thread::get_id(); });
  EXPECT_FALSE(worker.Ended());  // held in the crawler
  release = true;
  worker.Join();  // returns only once the thread body, the end callback included, has run
  EXPECT_TRUE(worker.Ended());
  EXPECT_NE(crawlThread, caller);
  EXPECT_EQ(endedThread, crawlThread);
  EXPECT_EQ(host_->events.back(), "finish");
}

}  // namespace
}  // namespace mv
