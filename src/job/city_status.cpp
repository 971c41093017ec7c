#include "job/city_status.h"

#include <string>

#include "job/crawl_job.h"

namespace mv {

SjisText CityStatus(const CrawlJob& job) {
  if (job.listPageFailed)
    return job.gAreaLabel + Sjis(" : 一覧ページを取得できませんでした");
  return job.gAreaLabel + " : " + std::to_string(job.gGetCount) + "/" +
         std::to_string(job.gHitCount) + Sjis("件");
}

}  // namespace mv
