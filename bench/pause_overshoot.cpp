// How much longer a job's pause lasts than asked, for bench/run_bench.py: PauseJob at --pace 1
// and, for comparison, the system's own sleep of the same length (what the machine's timers
// allow at best). Each is timed on the steady clock around the call.
//
//   pause_overshoot COUNT
//
// prints "pause MEAN_US MAX_US" and "sleep MEAN_US MAX_US": the overshoot of COUNT site-1 detail
// pauses (300 ms each) and of COUNT sleeps of 300 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "job/crawl_job.h"
#include "job/page_fetcher.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPauseMs = 300;

void Report(const char* what, int count, const std::function<void()>& wait) {
  double total = 0, longest = 0;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    wait();
    const double over =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() - kPauseMs * 1000.0;
    total += over;
    longest = std::max(longest, over);
  }
  std::printf("%s %.1f %.1f\n", what, total / count, longest);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10;
  if (count <= 0) {
    std::fprintf(stderr, "usage: pause_overshoot COUNT\n");
    return 64;
  }
  mv::CrawlJob job;
  job.pace = 1;
  Report("pause", count, [&] { mv::PauseJob(job, kPauseMs); });
  Report("sleep", count, [] { std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs)); });
  return 0;
}
