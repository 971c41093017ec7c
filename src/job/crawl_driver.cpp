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

}  // namespace

CrawlDriver::CrawlDriver(std::shared_ptr<CrawlJob> job, JobHost& host, SiteCrawlers crawlers)
    : job_(std::move(job)), host_(host), crawlers_(std::move(crawlers)) {}

CrawlDriver::~CrawlDriver() {
  Join();
}

void CrawlDriver::Start(std::function<void()> ended) {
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
  job.FRunning = true;
  job.FGetStatus = kGetStatusNone;
  job.gCityList.clear();
  // One kept-alive connection per site for the whole job, closed when the job ends.
  FetchSession connections;
  job.session = &connections;
  try {
    CrawlAreas();
  } catch (const std::exception& e) {
    job.errorMessage = e.what();
  } catch (...) {
    job.errorMessage = "unknown error";
  }
  if (job.gOutFile) {  // an exception left the file open
    std::fclose(job.gOutFile);
    job.gOutFile = nullptr;
  }
  job.gCityList.clear();
  job.session = nullptr;
  if (!job.gTmpFile.empty()) {
    std::error_code ec;
    std::filesystem::remove(PathFromUtf8(job.gTmpFile), ec);
  }
  if (job.FGetStatus != kGetStatusOutputFailed &&
      (job.endedUnreachable ||
       (job.FGetStatus == kGetStatusNone && job.pagesRequested > 0 && job.pagesFetched == 0))) {
    job.FGetStatus = kGetStatusUnreachable;
  }
  // A workbook target: the workbook of what the journal holds, however the job ended.
  WriteJobWorkbook(job);
  EndJobProgress(job);
  job.FRunning = false;
  try {
    SyncFinish();
  } catch (...) {
    // The completion path has nothing left to report to.
  }
}

void CrawlDriver::CrawlAreas() {
  CrawlJob& job = *job_;
  const JobSelection& sel = job.selection;
  const std::vector<SjisText> areas = PlannedAreas(sel);

  // A new file with its header line, or the file of an unfinished job cut back to its last
  // finished city (job_resume.h).
  if (!OpenJobOutput(job))
    return;

  const int m = sel.cmbAreaIndex;
  if (!job.stopRequested.IsSet() && m == 0) {
    job.gAreaCount = static_cast<int>(areas.size());
    SyncProgressInit();
    for (std::size_t a = 0; a < areas.size(); ++a) {
      if (AreaFinishedBefore(job, a)) {
        SyncProgressStep();
        continue;
      }
      job.gAreaCode = areas[a];
      SyncCityList();
      SyncProgressStep();
      if (!sel.rdSelCtgr1)
        SyncAreaAlpha();
      if (!job.gCityList.empty() && !Terminated()) {
        for (std::size_t r = FirstCityToCrawl(job, a); r < job.gCityList.size(); ++r) {
          const int p = AreaNumber(job.gAreaCode);
          if (p != -1) {
            const SjisText prefecture =
                (p >= 1 && static_cast<std::size_t>(p) <= sel.clstAreaItems.size())
                    ? sel.clstAreaItems[static_cast<std::size_t>(p - 1)]
                    : SjisText();
            job.gAreaLabel = prefecture + " - " + CityNameOfRow(job.gCityList[r]);
            job.gCityIndex = static_cast<int>(r);
            CrawlCity();
          }
          if (Terminated())
            break;
          RecordFinishedCity(job, a, r, job.gCityList.size());
        }
      }
      if (Terminated())
        break;
    }
  } else if (!job.stopRequested.IsSet()) {
    job.gAreaCount = static_cast<int>(areas.size());
    SyncProgressInit();
    if (!sel.rdSelCtgr1)
      SyncAreaAlpha();
    const SjisText prefecture = (m >= 0 && static_cast<std::size_t>(m) < sel.cmbAreaItems.size())
                                    ? sel.cmbAreaItems[static_cast<std::size_t>(m)]
                                    : SjisText();
    for (std::size_t a = 0; a < areas.size(); ++a) {
      if (AreaFinishedBefore(job, a)) {
        SyncProgressStep();
        continue;
      }
      job.gAreaCode = areas[a];
      SyncCityList();
      job.gAreaLabel = prefecture + " - " + areas[a];
      SyncProgressStep();
      if (!job.gCityList.empty() && !Terminated()) {
        job.gCityIndex = 0;
        CrawlCity();
      }
      if (Terminated())
        break;
      RecordFinishedCity(job, a, 0, 1);
    }
  }

  errno = 0;
  if (std::fclose(job.gOutFile) != 0)
    job.OutputFailed("cannot write " + job.FSaveFile);
  job.gOutFile = nullptr;
}

void CrawlDriver::CrawlCity() {
  if (job_->selection.rdSelCtgr1) {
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
    const std::vector<CityRow> rows = CitiesOfArea(host_.Database(), job.selection, job.gAreaCode);
    job.gCityList.clear();
    for (const CityRow& row : rows)
      job.gCityList.push_back(row.cityCode + "," + row.cityName);
  });
}

void CrawlDriver::SyncAreaAlpha() {
  Synchronize([this] {
    CrawlJob& job = *job_;
    const int m = job.selection.cmbAreaIndex;
    job.gAreaAlpha.clear();
    job.gAreaAlpha = host_.Database().SelectAreaAlpha(m > 0 ? std::to_string(m) : job.gAreaCode);
  });
}

void CrawlDriver::SyncProgressInit() {
  Synchronize([this] { host_.ProgressInit(*job_, job_->gAreaCount); });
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
