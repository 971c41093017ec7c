// The share of a job done: weighted by what can be read, never going backwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "job/city_count_memory.h"
#include "job/job_progress.h"
#include "platform/file_path.h"

namespace mv {
namespace {

// Runs cities with these readable offices through `progress`, checking after every step that
// the share never went back and stays within 0..1.
void RunCities(JobProgress& progress, const std::vector<int>& readable) {
  double last = progress.Share();
  for (int offices : readable) {
    progress.ListRead(offices);
    EXPECT_GE(progress.Share(), last);
    last = progress.Share();
    for (int i = 0; i < offices; ++i) {
      progress.OfficeHandled();
      EXPECT_GE(progress.Share(), last);
      EXPECT_LE(progress.Share(), 1.0);
      last = progress.Share();
    }
    progress.CityFinished();
    EXPECT_GE(progress.Share(), last);
    last = progress.Share();
  }
}

TEST(JobProgress, ShareNeverGoesBackAndEndsAtOne) {
  // Cities far apart in size: a small city after a large one must not pull the share back.
  const std::vector<std::vector<int>> jobs = {
      {100, 0, 3, 100, 1, 0, 0, 57},
      {0, 0, 0},
      {1},
      {100, 100, 100, 100},
  };
  for (const auto& cities : jobs) {
    JobProgress progress;
    progress.Begin(static_cast<int>(cities.size()), 2);
    EXPECT_EQ(progress.Share(), 0);
    RunCities(progress, cities);
    EXPECT_EQ(progress.Share(), 1.0);
    EXPECT_EQ(progress.RequestsAhead(), 0);
  }
}

TEST(JobProgress, RememberedCitiesAreEstimatedFromTheStart) {
  // Three cities: two an earlier job read (40 and 0 offices), one it did not.
  JobProgress progress;
  progress.Begin({{CityKind::kCity, 40}, {CityKind::kTown, std::nullopt}, {CityKind::kVillage, 0}},
                 1);
  EXPECT_EQ(progress.RequestsAhead(), 3 + 40);  // the unknown town costs its list page only
  progress.ListRead(38);                        // the first city has fewer now
  EXPECT_EQ(progress.RequestsAhead(), 38 + (1 + progress.ExpectedOffices(CityKind::kTown)) + 1);
  for (int i = 0; i < 38; ++i)
    progress.OfficeHandled();
  progress.CityFinished();
  progress.ListRead(5);
  EXPECT_EQ(progress.RequestsAhead(), 5 + 1 + 0);  // the remembered village: its list page only
  RunCities(progress, {});
  progress.Complete();
  EXPECT_EQ(progress.RequestsAhead(), 0);
  EXPECT_EQ(progress.Share(), 1.0);
}

TEST(CityCountMemory, KeptBesideTheSettingsAndRereadLineByLine) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "city_counts_設定";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = CityCountMemory::PathBeside(PathToUtf8(dir / "mv.ini"));
  EXPECT_EQ(PathFromUtf8(path), dir / "city_counts.txt");

  CityCountMemory missing(path);  // no file yet: nothing known
  EXPECT_FALSE(missing.Find(CityCountMemory::Key(1, 13, "千代田区")));
  missing.Remember(CityCountMemory::Key(1, 13, "千代田区"), CityCount{120, 50});
  missing.Remember(CityCountMemory::Key(2, 13, "千代田区"), CityCount{7, 7});
  ASSERT_TRUE(missing.Save());
  ASSERT_TRUE(missing.Save());  // and again over the first
  {
    // Lines that are not the program's are skipped, the rest read.
    std::ofstream more(PathFromUtf8(path), std::ios::app | std::ios::binary);
    more << "no tab\n\t1\t2\n1|1|札幌市\tmany\t3\n1|1|函館市\t-4\t3\n1|47|那覇市\t9\t9\r\n";
  }
  const CityCountMemory read(path);
  const std::optional<CityCount> first = read.Find(CityCountMemory::Key(1, 13, "千代田区"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->reported, 120);
  EXPECT_EQ(first->listed, 50);
  EXPECT_EQ(read.Find(CityCountMemory::Key(2, 13, "千代田区"))->reported, 7);
  EXPECT_FALSE(read.Find("1|1|札幌市"));
  EXPECT_FALSE(read.Find("1|1|函館市"));
  EXPECT_FALSE(read.Find("1|47|那覇市"));  // a count with a stray character

  // No folder, or a folder where the file should be: nothing is written, nothing breaks.
  EXPECT_FALSE(CityCountMemory(PathToUtf8(dir / "none" / "city_counts.txt")).Save());
  fs::remove(PathFromUtf8(path));
  fs::create_directories(PathFromUtf8(path));
  CityCountMemory blocked(path);
  EXPECT_FALSE(blocked.Find(CityCountMemory::Key(1, 13, "千代田区")));
  blocked.Remember(CityCountMemory::Key(1, 13, "千代田区"), CityCount{1, 1});
  EXPECT_FALSE(blocked.Save());
  EXPECT_FALSE(CityCountMemory().Save());
  fs::remove_all(dir);
}

TEST(JobProgress, WorkAheadIsWhatTheFirstListPageHolds) {
  JobProgress progress;
  progress.Begin(3, 1);
  EXPECT_EQ(progress.RequestsAhead(), 3);  // three list pages; no office count known yet
  progress.ListRead(40);                   // 40 offices readable, whatever the count reported
  EXPECT_EQ(progress.RequestsAhead(), 40 + 2 * (1 + 40));
  for (int i = 0; i < 10; ++i)
    progress.OfficeHandled();
  EXPECT_EQ(progress.RequestsDone(), 11);
  EXPECT_EQ(progress.RequestsAhead(), 30 + 2 * 41);
  // The city ends early: its offices left are no longer ahead, and the share stays.
  const double share = progress.Share();
  progress.CityFinished();
  EXPECT_EQ(progress.Share(), share);
  EXPECT_EQ(progress.RequestsAhead(), 2 * 41);
}

TEST(JobProgress, AStoppedJobKeepsItsShareACompletedOneShowsAll) {
  JobProgress progress;
  progress.Begin(10, 2);
  RunCities(progress, {5, 5});
  EXPECT_GT(progress.Share(), 0.1);
  EXPECT_LT(progress.Share(), 0.5);
  progress.Complete();
  EXPECT_EQ(progress.Share(), 1.0);
}

// The time left weighs a list step by what list steps took, not by their request count: with
// lists taking 4 s and offices 1 s, the time left inside a city is the true one.
TEST(JobProgress, ListStepsCostWhatTheyTook) {
  JobProgress progress;
  progress.Begin(5, 2);  // two requests per list step: at first a list step counts as 2 offices
  double clock = 0;
  for (int city = 0; city < 2; ++city) {
    progress.ListRead(10);
    progress.OfficeHandled();
    progress.TimeReached(clock += 4 + 1);
    for (int i = 1; i < 10; ++i) {
      progress.OfficeHandled();
      progress.TimeReached(clock += 1);
    }
    progress.CityFinished();
  }
  progress.ListRead(10);
  progress.OfficeHandled();
  progress.TimeReached(clock += 4 + 1);
  EXPECT_NEAR(progress.ListCost(), 4, 1e-6);
  const double secondsLeft = clock * progress.RequestsAhead() / progress.RequestsDone();
  EXPECT_NEAR(secondsLeft, 9 + 2 * (4 + 10), 1e-6);
}

TEST(JobProgress, CityKindIsWhatTheNameEndsWith) {
  const struct {
    const char* name;
    CityKind kind;
  } cases[] = {
      {"千代田区", CityKind::kWard},
      {"横浜市中区", CityKind::kWard},
      {"鳥取市", CityKind::kCity},
      {"八頭郡智頭町", CityKind::kTown},
      {"西伯郡日吉津村", CityKind::kVillage},
      {"", CityKind::kOther},
      {"村上", CityKind::kOther},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CityKindOfName(c.name), c.kind) << c.name;
}

// A prefecture's cities come before its towns: the towns ahead are not expected to hold what the
// cities read so far held, and once towns have been read, what they held counts for them.
TEST(JobProgress, CitiesNotReadAreExpectedByTheirKind) {
  using K = CityKind;
  JobProgress progress;
  progress.Begin({K::kCity, K::kCity, K::kTown, K::kTown, K::kTown, K::kTown, K::kVillage}, 1);
  progress.ListRead(40);
  EXPECT_EQ(progress.ExpectedOffices(K::kCity), 40);
  EXPECT_LT(progress.ExpectedOffices(K::kTown), 10);
  EXPECT_LT(progress.ExpectedOffices(K::kVillage), progress.ExpectedOffices(K::kTown));
  progress.CityFinished();
  RunCities(progress, {40, 12, 12});
  const double town = progress.ExpectedOffices(K::kTown);
  EXPECT_GT(town, 9);
  EXPECT_LE(town, 12);
  EXPECT_DOUBLE_EQ(progress.RequestsAhead(),
                   2 * (1 + town) + 1 + progress.ExpectedOffices(K::kVillage));
  RunCities(progress, {3, 20, 1});
  EXPECT_EQ(progress.Share(), 1.0);
  EXPECT_EQ(progress.RequestsAhead(), 0);
}

// A resumed job's bar starts from the share the earlier run did, and moves on from there.
TEST(JobProgress, AResumedJobStartsFromTheShareDoneBefore) {
  JobProgress progress;
  progress.Begin(2, 1, 0.75);
  EXPECT_EQ(progress.Share(), 0.75);
  progress.ListRead(9);
  EXPECT_GT(progress.Share(), 0.75);
  EXPECT_EQ(progress.RequestsDone(), 1);  // the time left counts this run's work only
  progress.CityFinished();
  RunCities(progress, {4});
  EXPECT_EQ(progress.Share(), 1.0);
}

}  // namespace
}  // namespace mv
