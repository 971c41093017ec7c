/*
 * Runs one crawl job, either on its own thread or called directly. Execute opens the output
 * through CrawlAreas and walks the planned areas in one of two modes. Each city goes to the site
 * crawler chosen by the selection. Execute then tidies up, settles the final status and ends
 * through the host's Finish. The job object is shared with the crawlers and the host. Every
 * database and progress call goes through Synchronize, so it runs on the host's thread.
 */
#include "job/crawl_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "areadb/area_db.h"
#include "job/city_status.h"
#include "job/crawl_plan.h"
#include "job/job_resume.h"
#include "job/job_workbook.h"
#include "officefile/office_record.h"
#include "platform/file_path.h"

namespace mv {

namespace {

// The text after the first comma of a city row; the whole row when it has no comma.
SjisText CityNameOfRow(const SjisText& row) {
  const std::size_t comma = SjisFind(row, ",");
  return comma ? row.substr(comma) : row;
}

// A decimal area key as a number; -1 when it is not one.
int AreaNumber(const SjisText& key) {
  if (key.empty())
    return -1;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(key.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < -1 || v > 1000000)
    return -1;
  return static_cast<int>(v);
}

// The name of prefecture `number` (1..47); empty when the area database has no such prefecture.
SjisText PrefectureName(const CrawlJob& job, int number) {
  return number >= 1 && static_cast<std::size_t>(number) <= job.prefectureNames.size()
             ? job.prefectureNames[static_cast<std::size_t>(number - 1)]
             : SjisText();
}

}  // namespace

CrawlDriver::CrawlDriver(std::shared_ptr<CrawlJob> job, JobHost& host, SiteCrawlers crawlers)
    : job_(std::move(job)), host_(host), crawlers_(std::move(crawlers)) {}

CrawlDriver::~CrawlDriver() {
  Join();
}

void CrawlDriver::Start(std::function<void()> ended) {
  // The lambda captures this, so the driver must outlive the thread; the destructor's Join ensures
  // it. ended_ is set before the callback runs, so Ended() can be true while the callback is still
  // running.
  thread_ = std::thread([this, ended = std::move(ended)] {
    Execute();
    ended_ = true;
    if (ended)
      ended();
  });
}

void CrawlDriver::Join() {
  if (thread_.joinable())
    thread_.join();
}

void CrawlDriver::Terminate() {
  job_->stopRequested.Set();
}

bool CrawlDriver::Terminated() const {
  return job_->stopRequested.IsSet();
}

void CrawlDriver::Synchronize(const std::function<void()>& op) {
  host_.Synchronize(op);
}

void CrawlDriver::Execute() {
  CrawlJob& job = *job_;
  job.running = true;
  job.status = JobStatus::kNothingWritten;
  job.cityRows.clear();
  // One kept-alive connection per site for the whole job, closed when the job ends.
  FetchSession connections;
  // The pointer refers to a local and is reset to nullptr before Execute returns, so Fetch() never
  // hands out a dangling session afterwards.
  job.session = &connections;
  try {
    CrawlAreas();
  } catch (const std::exception& e) {
    job.errorMessage = e.what();
  } catch (...) {
    job.errorMessage = "unknown error";
  }
  job.output.Close();  // an exception left the file open
  job.cityRows.clear();
  job.session = nullptr;
  if (!job.pageFile.empty()) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during cleanup.
    std::filesystem::remove(PathFromUtf8(job.pageFile), ec);
  }
  // An output failure is never overwritten. For example, requesting 5 pages with none fetched and
  // nothing written turns kNothingWritten into kUnreachable.
  if (job.status != JobStatus::kOutputFailed &&
      (job.endedUnreachable || (job.status == JobStatus::kNothingWritten &&
                                job.pagesRequested > 0 && job.pagesFetched == 0))) {
    job.status = JobStatus::kUnreachable;
  }
  // A workbook target: the workbook of what the journal holds, however the job ended.
  WriteJobWorkbook(job);
  EndJobProgress(job);
  job.running = false;
  // Synchronize rethrows whatever the host's Finish throws, and no caller is left to hand it to.
  try {
    SyncFinish();
  } catch (...) {
    // The completion path has nothing left to report to.
  }
}

void CrawlDriver::CrawlAreas() {
  CrawlJob& job = *job_;
  const Selection& sel = job.selection;
  const std::vector<SjisText> areas = PlannedAreas(sel);

  // A new file with its header line, or the file of an unfinished job cut back to its last
  // finished city (job_resume.h).
  if (!OpenJobOutput(job))
    return;

  if (!job.stopRequested.IsSet()) {
    // This must be set before SyncProgressInit, which reads areaCount as the bar's maximum. The
    // prefecture names must also be loaded before PrefectureName is used.
    job.areaCount = static_cast<int>(areas.size());
    SyncPrefectureNames();
    SyncProgressInit();
    if (sel.OfPrefectures())
      CrawlPrefectures(areas);
    else
      CrawlCitiesOfOnePrefecture(areas);
  }

  if (!job.output.Close())
    job.OutputFailed("cannot write " + job.outputFile);
}

void CrawlDriver::CrawlPrefectures(const std::vector<SjisText>& areas) {
  CrawlJob& job = *job_;
  for (std::size_t a = 0; a < areas.size(); ++a) {
    if (AreaFinishedBefore(job, a)) {
      // Areas that were skipped still step the bar, so it reaches areaCount.
      SyncProgressStep();
      continue;
    }
    job.areaKey = areas[a];
    SyncCityList();
    SyncProgressStep();
    // The site-2 URL name depends on the current area, so it is reloaded for each prefecture.
    if (job.selection.site == Site::kTesska)
      SyncPrefectureAlpha();
    if (!job.cityRows.empty() && !Terminated()) {
      for (std::size_t r = FirstCityToCrawl(job, a); r < job.cityRows.size(); ++r) {
        const int p = AreaNumber(job.areaKey);
        // If the area key does not parse as a number, the city is not crawled, but the row is
        // still recorded as finished below.
        if (p != -1) {
          job.cityLabel = PrefectureName(job, p) + " - " + CityNameOfRow(job.cityRows[r]);
          job.cityRow = static_cast<int>(r);
          CrawlCity();
        }
        // The stop check comes before RecordFinishedCity, so a city cut short is not recorded and
        // is crawled again on resume.
        if (Terminated())
          break;
        RecordFinishedCity(job, a, r, job.cityRows.size());
      }
    }
    if (Terminated())
      break;
  }
}

void CrawlDriver::CrawlCitiesOfOnePrefecture(const std::vector<SjisText>& areas) {
  CrawlJob& job = *job_;
  // With one prefecture, the site-2 URL name is fixed, so it is loaded once before the loop.
  if (job.selection.site == Site::kTesska)
    SyncPrefectureAlpha();
  const SjisText prefecture = PrefectureName(job, job.selection.prefecture);
  for (std::size_t a = 0; a < areas.size(); ++a) {
    if (AreaFinishedBefore(job, a)) {
      SyncProgressStep();
      continue;
    }
    job.areaKey = areas[a];
    SyncCityList();
    job.cityLabel = prefecture + " - " + areas[a];
    SyncProgressStep();
    if (!job.cityRows.empty() && !Terminated()) {
      // Row 0 is the first city with the area's name, the same city PlannedCities keeps.
      job.cityRow = 0;
      CrawlCity();
    }
    if (Terminated())
      break;
    // Each area counts as a single city: row 0 of 1.
    RecordFinishedCity(job, a, 0, 1);
  }
}

void CrawlDriver::CrawlCity() {
  // Any site other than kMiravel goes to the site-2 crawler.
  if (job_->selection.site == Site::kMiravel) {
    crawlers_.site1(*this);
  } else {
    crawlers_.site2(*this);
  }
  if (!Terminated())
    SyncCityFinished();
}

void CrawlDriver::SyncCityList() {
  Synchronize([this] {
    CrawlJob& job = *job_;
    // Database() may only be called inside a synchronised operation. The rows are flattened to
    // "code,name", the form CityNameOfRow splits.
    const std::vector<CityRow> rows = CitiesOfArea(host_.Database(), job.selection, job.areaKey);
    job.cityRows.clear();
    for (const CityRow& row : rows)
      job.cityRows.push_back(row.cityCode + "," + row.cityName);
  });
}

void CrawlDriver::SyncPrefectureNames() {
  Synchronize([this] { job_->prefectureNames = host_.Database().SelectAreaNames(); });
}

void CrawlDriver::SyncPrefectureAlpha() {
  Synchronize([this] {
    CrawlJob& job = *job_;
    const int prefecture = job.selection.prefecture;
    job.prefectureAlpha.clear();
    job.prefectureAlpha =
        host_.Database().SelectAreaAlpha(prefecture > 0 ? std::to_string(prefecture) : job.areaKey);
  });
}

void CrawlDriver::SyncProgressInit() {
  Synchronize([this] { host_.ProgressInit(*job_, job_->areaCount); });
}

void CrawlDriver::SyncProgressStep() {
  Synchronize([this] { host_.ProgressStep(*job_); });
}

void CrawlDriver::SyncProgressText() {
  Synchronize([this] {
    CrawlJob& job = *job_;
    host_.ProgressText(job,
                       job.listPageFailed ? CityStatus(job) : CityStatus(job) + Sjis(" 取得中..."));
  });
}

void CrawlDriver::SyncCityFinished() {
  Synchronize([this] { host_.CityFinished(*job_); });
}

void CrawlDriver::SyncFinish() {
  Synchronize([this] { host_.Finish(*job_); });
}

}  // namespace mv
