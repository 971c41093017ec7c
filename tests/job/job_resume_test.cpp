// Resuming a job: the driver over crawlers that write made-up offices, interrupted at every
// point a crash can reach (files copied as a kill -9 would leave them) and by its stop flag,
// then resumed; the finished file must equal the uninterrupted one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "areadb/area_db.h"
#include "job/crawl_driver.h"
#include "job/job_resume.h"
#include "job/office_output.h"
#include "officefile/office_record.h"
#include "support/test_files.h"

namespace mv {
namespace {

// Runs synchronised operations in place and counts the progress bar's steps.
class CountingHost : public JobHost {
 public:
  explicit CountingHost(const std::string& dbPath) : db_(dbPath) {}
  void Synchronize(const std::function<void()>& op) override { op(); }
  AreaDb& Database() override { return db_; }
  void ProgressInit(CrawlJob&, int) override { steps = 0; }
  void ProgressStep(CrawlJob&) override { ++steps; }
  void ProgressText(CrawlJob&, const SjisText&) override {}
  void Finish(CrawlJob&) override {}

  int steps = 0;

 private:
  AreaDb db_;
};

// What a kill -9 at some moment leaves on the disk: the CSV and the progress record.
struct DiskState {
  std::string csv;
  std::optional<std::string> record;
  std::string where;
  std::size_t city = 0;  // the city crawled at that moment, counted from 0 over the whole job
};

class JobResumeTest : public testing::Test {
 protected:
  void SetUp() override {
    base_ = testing::TempDir() + "mv_resume_" +
            testing::UnitTest::GetInstance()->current_test_info()->name();
    dbPath_ = base_ + ".db";
    std::filesystem::copy_file(MV_AREA_DB, dbPath_,
                               std::filesystem::copy_options::overwrite_existing);
    AreaDb db(dbPath_);
    db.DeleteSite1Cities();
    // 東京都 with four cities (one listed twice), 神奈川県 with two, 北海道 with none.
    db.InsertSite1City(13, Sjis("千代田区"), "13101");
    db.InsertSite1City(13, Sjis("中央区"), "13102");
    db.InsertSite1City(13, Sjis("港区"), "13103");
    db.InsertSite1City(13, Sjis("港区"), "13902");
    db.InsertSite1City(14, Sjis("横浜市鶴見区"), "14101");
    db.InsertSite1City(14, Sjis("川崎市川崎区"), "14131");
    csv_ = base_ + ".csv";
  }
  void TearDown() override {
    for (const std::string& p :
         {dbPath_, csv_, ProgressRecordPath(csv_), ProgressRecordPath(csv_) + ".new"})
      std::remove(p.c_str());
  }

  static Selection AllPrefectures(std::initializer_list<int> chosen) {
    Selection s;
    s.prefectures = chosen;
    return s;
  }

  static Selection TokyoCities(const std::vector<std::string>& names) {
    Selection s;
    s.prefecture = 13;
    for (const std::string& n : names)
      s.cities.push_back(Sjis(n));
    return s;
  }

  // Crawlers that write 1 to 3 offices per city (the count and the values follow the city's row)
  // and call `afterOffice` after each line and `atCityStart` before the first.
  SiteCrawlers Writers() {
    auto crawl = [this](CrawlDriver& w) {
      CrawlJob& job = w.Job();
      const SjisText row = job.cityRows.at(static_cast<std::size_t>(job.cityRow));
      crawled.push_back(SjisToUtf8(job.cityLabel));
      if (atCityStart)
        atCityStart(w);
      const std::size_t n = writeOffices ? 1 + row.size() % 3 : 0;
      for (std::size_t i = 0; i < n && !w.Terminated(); ++i) {
        OfficeRecord r;
        r[kColCompanyCode] = SjisCopy(row, 1, 5) + std::to_string(i);
        r[kColCompanyName] = job.cityLabel;
        ++job.pagesRequested;
        ++job.pagesFetched;
        job.incompleteRecords += i == 1 ? 1 : 0;
        WriteOfficeRecord(job, r);
        if (afterOffice)
          afterOffice(w);
      }
    };
    return SiteCrawlers{crawl, crawl};
  }

  std::shared_ptr<CrawlJob> Run(const Selection& selection, bool resume) {
    auto job = std::make_shared<CrawlJob>();
    job->selection = selection;
    job->outputFile = csv_;
    job->pageFile = base_ + "_tmp.dat";
    job->pace = 0;
    job->resume = resume;
    crawled.clear();
    host_ = std::make_unique<CountingHost>(dbPath_);
    auto worker = std::make_shared<CrawlDriver>(job, *host_, Writers());
    worker->Execute();
    return job;
  }

  DiskState Snapshot(const std::string& where) const {
    DiskState s{test::ReadFileBytes(csv_), std::nullopt, where + " " + crawled.back(),
                crawled.size() - 1};
    if (std::filesystem::exists(ProgressRecordPath(csv_)))
      s.record = test::ReadFileBytes(ProgressRecordPath(csv_));
    return s;
  }

  void Restore(const DiskState& s) const {
    std::ofstream(csv_, std::ios::binary | std::ios::trunc) << s.csv;
    std::remove(ProgressRecordPath(csv_).c_str());
    if (s.record)
      std::ofstream(ProgressRecordPath(csv_), std::ios::binary) << *s.record;
    // A new record half-made when the crash came.
    std::ofstream(ProgressRecordPath(csv_) + ".new", std::ios::binary) << "miravel-resume 1\nsel";
  }

  bool RecordLeft() const {
    return std::filesystem::exists(ProgressRecordPath(csv_)) ||
           std::filesystem::exists(ProgressRecordPath(csv_) + ".new");
  }

  std::string base_, dbPath_, csv_;
  std::unique_ptr<CountingHost> host_;
  std::vector<std::string> crawled;  // the labels of the cities crawled, in order
  std::function<void(CrawlDriver&)> atCityStart, afterOffice;
  bool writeOffices = true;
};

TEST_F(JobResumeTest, ResumedAfterACrashAtAnyMomentTheFileEqualsAnUninterruptedJob) {
  struct Case {
    const char* name;
    Selection selection;
  };
  const Case cases[] = {
      {"all prefectures", AllPrefectures({1, 13, 14})},
      {"one prefecture", TokyoCities({"千代田区", "中央区", "消えた区", "港区"})},
  };
  for (const Case& c : cases) {
    for (const bool site1 : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (site1 ? ", site 1" : ", site 2"));
      Selection selection = c.selection;
      selection.site = site1 ? Site::kMiravel : Site::kTesska;
      const auto whole = Run(selection, false);
      const std::string want = test::ReadFileBytes(csv_);
      const std::vector<std::string> allCities = crawled;
      ASSERT_GT(whole->officesWritten, 3);
      EXPECT_FALSE(RecordLeft());

      // Every moment a crash can reach: at a city's start (its record just written) and after
      // every line (the last line of a city: written, its record not yet).
      std::vector<DiskState> moments;
      atCityStart = [&](CrawlDriver&) { moments.push_back(Snapshot("start of")); };
      afterOffice = [&](CrawlDriver&) { moments.push_back(Snapshot("line in")); };
      Run(selection, false);
      atCityStart = afterOffice = nullptr;
      ASSERT_GT(moments.size(), allCities.size());

      for (const DiskState& m : moments) {
        SCOPED_TRACE(m.where);
        Restore(m);
        const auto resumed = Run(selection, true);
        EXPECT_TRUE(test::ReadFileBytes(csv_) == want);
        // The figures count the whole job, the lines written before the crash included.
        EXPECT_EQ(resumed->officesWritten, whole->officesWritten);
        EXPECT_EQ(resumed->incompleteRecords, whole->incompleteRecords);
        EXPECT_EQ(resumed->pagesRequested, whole->pagesRequested);
        EXPECT_EQ(resumed->pagesFetched, whole->pagesFetched);
        EXPECT_EQ(resumed->status, JobStatus::kOfficesWritten);
        EXPECT_EQ(host_->steps, whole->areaCount);  // the bar reaches its end
        EXPECT_FALSE(RecordLeft());
        // The cities from the one the crash came in were crawled again, no other.
        ASSERT_TRUE(resumed->resumedFrom);
        EXPECT_EQ(crawled, std::vector<std::string>(allCities.begin() + static_cast<long>(m.city),
                                                    allCities.end()));
      }
    }
  }
}

TEST_F(JobResumeTest, StoppedTwiceAndResumedTwiceTheFileEqualsAnUninterruptedJob) {
  const Selection selection = AllPrefectures({13, 14});
  const auto whole = Run(selection, false);
  const std::string want = test::ReadFileBytes(csv_);
  const std::vector<std::string> allCities = crawled;

  // Stopped in the middle of the second city; resumed and stopped in the middle of the third.
  afterOffice = [&](CrawlDriver& w) {
    if (crawled.size() == 2)
      w.Terminate();
  };
  Run(selection, false);
  EXPECT_TRUE(RecordLeft());
  const auto second = Run(selection, true);
  ASSERT_TRUE(second->resumedFrom);
  EXPECT_EQ(second->resumedFrom->lastCity, Sjis(allCities[0]));
  EXPECT_EQ(crawled, (std::vector<std::string>{allCities[1], allCities[2]}));
  EXPECT_TRUE(RecordLeft());
  afterOffice = nullptr;
  const auto last = Run(selection, true);
  ASSERT_TRUE(last->resumedFrom);
  EXPECT_EQ(last->resumedFrom->lastCity, Sjis(allCities[1]));
  EXPECT_EQ(last->officesWritten, whole->officesWritten);
  EXPECT_TRUE(test::ReadFileBytes(csv_) == want);
  EXPECT_FALSE(RecordLeft());
}

TEST_F(JobResumeTest, ACityEndedAmidFailingPagesIsRedoneUnlessAPageArrivesAfterIt) {
  const Selection selection = AllPrefectures({13, 14});
  for (const bool pageArrivesInThird : {false, true}) {
    SCOPED_TRACE(pageArrivesInThird ? "a page arrives in the third city" : "failures go on");
    // The second city ends with two pages failed in a row; the job stops as the fourth begins.
    atCityStart = [&](CrawlDriver& w) {
      if (crawled.size() == 3 && pageArrivesInThird)
        w.Job().failedInARow = 0;
      if (crawled.size() == 4)
        w.Terminate();
    };
    afterOffice = [&](CrawlDriver& w) {
      if (crawled.size() == 2)
        w.Job().failedInARow = 2;
    };
    Run(selection, false);
    const std::optional<JobProgressRecord> record = ReadProgressRecord(csv_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lastCity, Sjis(pageArrivesInThird ? crawled[2] : crawled[0]));
  }
}

TEST_F(JobResumeTest, WhichEndingsLeaveTheJobResumable) {
  struct Case {
    const char* name;
    std::function<void(CrawlDriver&)> crawl;  // at the start of each city
    bool offices;                             // the cities write their offices
    bool resumable;
  };
  const Case cases[] = {
      {"done", [](CrawlDriver&) {}, true, false},
      {"no data", [](CrawlDriver& w) { ++w.Job().pagesFetched; }, false, false},
      {"stopped", [](CrawlDriver& w) { w.Terminate(); }, true, false},  // before any office
      {"stopped after an office",
       [](CrawlDriver& w) {
         if (w.Job().officesWritten > 0)
           w.Terminate();
       },
       true, true},
      {"output failed",
       [](CrawlDriver& w) {
         errno = ENOSPC;
         w.Job().OutputFailed("cannot write");
       },
       true, false},
      {"error escaped after an office",
       [](CrawlDriver& w) {
         if (w.Job().officesWritten > 0)
           throw std::runtime_error("parser broke");
       },
       true, true},
      // A job that wrote no office leaves nothing to go on with: the next run simply starts.
      {"site unreachable", [](CrawlDriver& w) { ++w.Job().pagesRequested; }, false, false},
      {"site unreachable after an office",
       [](CrawlDriver& w) {
         if (w.Job().officesWritten > 0) {
           w.Job().endedUnreachable = true;
           w.Terminate();
         }
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    atCityStart = c.crawl;
    writeOffices = c.offices;
    Run(TokyoCities({"千代田区", "港区"}), false);
    EXPECT_EQ(RecordLeft(), c.resumable);
    EXPECT_TRUE(std::filesystem::exists(csv_));
  }
}

TEST_F(JobResumeTest, FindUnfinishedJobTellsSameFromOtherSelections) {
  const Selection tokyo = TokyoCities({"千代田区", "港区"});
  atCityStart = [](CrawlDriver& w) {
    if (w.Job().officesWritten > 0)
      w.Terminate();
  };
  Run(tokyo, false);
  atCityStart = nullptr;
  Selection otherSite = tokyo, otherCities = tokyo, otherMode = AllPrefectures({13});
  otherSite.site = Site::kTesska;
  otherCities.cities.pop_back();
  EXPECT_EQ(FindUnfinishedJob(csv_, tokyo), UnfinishedJob::kSameSelection);
  EXPECT_EQ(FindUnfinishedJob(csv_, otherSite), UnfinishedJob::kOtherSelection);
  EXPECT_EQ(FindUnfinishedJob(csv_, otherCities), UnfinishedJob::kOtherSelection);
  EXPECT_EQ(FindUnfinishedJob(csv_, otherMode), UnfinishedJob::kOtherSelection);
  EXPECT_EQ(FindUnfinishedJob(base_ + "_none.csv", tokyo), UnfinishedJob::kNone);

  // The CSV cut shorter than the record counts: nothing to go on with.
  const std::string header = CsvHeaderLine();
  std::ofstream(csv_, std::ios::binary | std::ios::trunc) << header.substr(0, 10);
  EXPECT_EQ(FindUnfinishedJob(csv_, tokyo), UnfinishedJob::kNone);
  // A record this program did not write is not taken for one of this selection.
  std::ofstream(ProgressRecordPath(csv_), std::ios::binary | std::ios::trunc) << "garbage\n";
  EXPECT_EQ(FindUnfinishedJob(csv_, tokyo), UnfinishedJob::kOtherSelection);

  // A new job on the file starts over and leaves no record of the old one.
  const auto fresh = Run(tokyo, false);
  EXPECT_FALSE(fresh->resumedFrom);
  EXPECT_FALSE(RecordLeft());
}

// Records as the program has always written them, byte for byte: an unfinished job left by an
// earlier version is still found for its selection and goes on where it stopped.
TEST_F(JobResumeTest, ARecordWrittenByAnEarlierVersionResumes) {
  const auto record = [](const std::string& key, int nextCity, std::size_t csvLength) {
    return "miravel-resume 1\nselection " + key + "\nnext-area 0\nnext-city " +
           std::to_string(nextCity) + "\ncsv-length " + std::to_string(csvLength) +
           "\noffices 0\nlast-city \nincomplete-records 0\npages-requested 0\npages-fetched 0\n"
           "pages-failed 0\nretries 0\ncities-over-first-page 0\noffices-not-read 0\nend\n";
  };
  const std::string header = CsvHeaderLine() + "\r\n";
  const auto leave = [&](const std::string& key, int nextCity) {
    std::ofstream(csv_, std::ios::binary | std::ios::trunc) << header;
    std::ofstream(ProgressRecordPath(csv_), std::ios::binary | std::ios::trunc)
        << record(key, nextCity, header.size());
  };
  struct Case {
    const char* key;
    Selection selection;
  };
  Selection tokyoSite2 = TokyoCities({"千代田区", "港区"});
  tokyoSite2.site = Site::kTesska;
  const Case cases[] = {
      {"site1/area0/13,14", AllPrefectures({13, 14})},
      {"site1/area0/1", AllPrefectures({1})},
      {"site1/area13/90e791e393638be6,8d608be6", TokyoCities({"千代田区", "港区"})},
      {"site2/area13/90e791e393638be6,8d608be6", tokyoSite2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    leave(c.key, 0);
    EXPECT_EQ(FindUnfinishedJob(csv_, c.selection), UnfinishedJob::kSameSelection);
  }

  // Going on after the first city of 東京都 crawls what an uninterrupted job crawls after it.
  const Selection selection = AllPrefectures({13, 14});
  Run(selection, false);
  const std::vector<std::string> whole = crawled;
  ASSERT_GT(whole.size(), 1u);
  leave("site1/area0/13,14", 1);
  const auto resumed = Run(selection, true);
  ASSERT_TRUE(resumed->resumedFrom);
  EXPECT_EQ(crawled, std::vector<std::string>(whole.begin() + 1, whole.end()));
}

}  // namespace
}  // namespace mv
