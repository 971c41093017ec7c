#include "crawl/job_pages.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "common/download_page.h"
#include "common/file_path.h"
#include "common/paced_duration.h"
#include "common/page_file.h"
#include "crawl/crawl_job.h"

namespace mv {

bool FetchJobPage(CrawlJob& job, const std::string& url) {
  std::error_code ec;
  std::filesystem::remove(PathFromUtf8(job.gTmpFile), ec);
  ++job.pagesRequested;
  const bool ok = DownloadPage(url, job.gTmpFile, job.Fetch());
  // A body cut short still shows that the site answered; its part is this page's own text.
  if (PageFileExists(job.gTmpFile))
    ++job.pagesFetched;
  return ok;
}

void PauseJob(CrawlJob& job, int ms) {
  const std::chrono::microseconds pause = PacedDuration(ms, job.pace);
  if (pause.count() == 0)
    return;
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + pause;
  // Sleep in short slices so that a stop request is noticed while waiting.
  constexpr auto kSlice = std::chrono::milliseconds(50);
  while (!job.stopRequested.load()) {
    const auto now = Clock::now();
    if (now >= until)
      return;
    std::this_thread::sleep_for(until - now < kSlice ? until - now : kSlice);
  }
}

std::vector<std::string> LoadJobPageLines(const CrawlJob& job) {
  if (!PageFileExists(job.gTmpFile))
    return {};
  try {
    return LoadPageLines(job.gTmpFile);
  } catch (const PageFileError&) {
    return {};
  }
}

}  // namespace mv
