// What the progress record costs per finished city: a city's lines written to the CSV alone,
// against the same lines followed by the record (the CSV synced, the record written to a new
// file, synced, renamed over the old one, the folder synced). The difference is the record's
// cost; the counter record_bytes is the record file's size.
//
// The files go to the folder named by MV_BENCH_WORK (default: the system's temporary folder),
// so the figure is that of the disk behind it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "job/crawl_job.h"
#include "job/job_resume.h"
#include "job/office_output.h"
#include "officefile/office_record.h"

namespace {

constexpr int kOfficesPerCity = 30;

std::string WorkFile() {
  const char* dir = std::getenv("MV_BENCH_WORK");
  return (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
         "mv_progress_record_bench.csv";
}

// A job of all 47 prefectures on a new file, with office records of a realistic size.
struct BenchJob {
  mv::CrawlJob job;
  mv::OfficeRecord office;

  BenchJob() {
    job.outputFile = WorkFile();
    for (int prefecture = 1; prefecture <= 47; ++prefecture)
      job.selection.prefectures.push_back(prefecture);
    job.cityLabel = mv::Sjis("東京都 - 千代田区");
    mv::OpenJobOutput(job);
    for (mv::SjisText& v : office.col)
      v = mv::Sjis("サンプル不動産株式会社　東京都千代田区見本町一丁目");
  }
  ~BenchJob() {
    job.output.Close();
    std::remove(job.outputFile.c_str());
    mv::RemoveProgressRecord(job.outputFile);
  }
  void WriteCity() {
    for (int i = 0; i < kOfficesPerCity; ++i)
      mv::WriteOfficeRecord(job, office);
  }
};

void BM_CityWithoutRecord(benchmark::State& state) {
  BenchJob b;
  for (auto _ : state)
    b.WriteCity();
  state.SetItemsProcessed(state.iterations());  // cities
}

void BM_CityWithRecord(benchmark::State& state) {
  BenchJob b;
  std::size_t city = 0;
  for (auto _ : state) {
    b.WriteCity();
    mv::RecordFinishedCity(b.job, 0, city++, 1000000);
  }
  state.SetItemsProcessed(state.iterations());
  std::error_code ec;
  state.counters["record_bytes"] =
      static_cast<double>(std::filesystem::file_size(mv::ProgressRecordPath(b.job.outputFile), ec));
}

BENCHMARK(BM_CityWithoutRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityWithRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
