// Page processing per page type, from loading the saved page file to the finished record (or,
// for list pages, the hit count and every office reference): what a job costs beyond its pauses.
//
// The pages are read from the folder named by MV_BENCH_PAGES (bench/run_bench.py fills it from
// the sample directory server): site1_list.html, site1_detail.html, site2_list.html and
// site2_detail.html.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/page_file.h"
#include "common/sjis_text.h"
#include "crawl/office_record.h"
#include "crawl/page_tokens.h"
#include "crawl/site1_detail_parser.h"
#include "crawl/site1_list_page.h"
#include "crawl/site2_detail_parser.h"
#include "crawl/site2_list_page.h"

namespace {

std::string PagePath(const char* name) {
  const char* dir = std::getenv("MV_BENCH_PAGES");
  return std::string(dir ? dir : "build/bench-pages") + "/" + name;
}

// Skips the benchmark when its page is missing; otherwise records its size for MB/s.
bool PreparePage(benchmark::State& state, const std::string& path, std::int64_t& bytes) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    state.SkipWithError(("missing page " + path).c_str());
    return false;
  }
  bytes = static_cast<std::int64_t>(size);
  return true;
}

void Finish(benchmark::State& state, std::int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations());  // pages
}

// Site 1 list page: lines, hit count, the detail code of every entry.
void BM_Site1List(benchmark::State& state) {
  const std::string path = PagePath("site1_list.html");
  std::int64_t bytes = 0;
  if (!PreparePage(state, path, bytes))
    return;
  for (auto _ : state) {
    const mv::PageLines page = mv::ReadPageLines(path);
    int count = mv::ParseSite1HitCount(page.lines, nullptr);
    std::size_t codes = 0;
    for (std::size_t i = 0; i < page.lines.size(); ++i)
      if (mv::IsSite1EntryStart(page.lines[i]) &&
          !mv::FindSite1OfficeCode(page.lines, i, nullptr).empty())
        ++codes;
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(codes);
  }
  Finish(state, bytes);
}

// Site 1 detail page: lines, the record, its CSV line.
void BM_Site1Detail(benchmark::State& state) {
  const std::string path = PagePath("site1_detail.html");
  std::int64_t bytes = 0;
  if (!PreparePage(state, path, bytes))
    return;
  const mv::SjisText code = "100001";
  const std::string url = "http://127.0.0.1/search/velkan/agent/100001";
  for (auto _ : state) {
    const mv::PageLines page = mv::ReadPageLines(path);
    const mv::OfficeRecord record = mv::ParseSite1DetailLines(page.lines, code, url, nullptr);
    benchmark::DoNotOptimize(mv::FormatOfficeLine(record));
  }
  Finish(state, bytes);
}

// Site 2 list page: tokens, hit count, every office key.
void BM_Site2List(benchmark::State& state) {
  const std::string path = PagePath("site2_list.html");
  std::int64_t bytes = 0;
  if (!PreparePage(state, path, bytes))
    return;
  for (auto _ : state) {
    const mv::PageTokens page = mv::LoadPageTokens(path);
    benchmark::DoNotOptimize(mv::Site2HitCount(page.tokens));
    benchmark::DoNotOptimize(mv::Site2OfficeKeys(page.tokens));
  }
  Finish(state, bytes);
}

// Site 2 detail page: tokens, the record, its CSV line.
void BM_Site2Detail(benchmark::State& state) {
  const std::string path = PagePath("site2_detail.html");
  std::int64_t bytes = 0;
  if (!PreparePage(state, path, bytes))
    return;
  const mv::SjisText key = "bench-office";
  const std::string url = "http://127.0.0.2/agency/bench-office/";
  for (auto _ : state) {
    const mv::PageTokens page = mv::LoadPageTokens(path);
    const mv::OfficeRecord record = mv::ParseSite2OfficeTokens(page.tokens, key, url);
    benchmark::DoNotOptimize(mv::FormatOfficeLine(record));
  }
  Finish(state, bytes);
}

}  // namespace

BENCHMARK(BM_Site1List)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Site1Detail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Site2List)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Site2Detail)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
